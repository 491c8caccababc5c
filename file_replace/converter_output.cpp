// The converter's temporary output file of converter_output.h.
#include "file_replace/converter_output.h"

#include "file_replace/file_replace.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The converter's temporary files: this prefix and six characters.
constexpr char kTemporaryPrefix[] = ".pixmora-convert-";
constexpr size_t kTemporaryRandom = 6;

// The named temporary file being filled, for RemoveUnfinishedFile: its
// folder and its name there. Set and cleared with the ending signals held,
// so a handler sees a whole record.
char g_unfinished[sizeof kTemporaryPrefix + kTemporaryRandom];
volatile sig_atomic_t g_unfinishedFolder = -1;

bool IsConverterTemporary(const char* name)
{
    return std::strncmp(name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) == 0
        && std::strlen(name) == sizeof kTemporaryPrefix - 1 + kTemporaryRandom;
}

// A name of the converter's temporary files that no one can foresee.
std::string NewTemporaryName()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kTemporaryRandom];
    if (getentropy(random, sizeof random) != 0) {
        for (unsigned char& byte : random)
            byte = static_cast<unsigned char>(std::rand());
    }
    std::string name = kTemporaryPrefix;
    for (unsigned char byte : random)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

// Gives the unnamed file `fd` the name `name` in `folder`, which must be
// free; false with errno set. Through /proc, as linking the descriptor
// itself (AT_EMPTY_PATH) takes a privilege.
bool LinkUnnamed(int fd, int folder, const std::string& name)
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Records a named temporary file for RemoveUnfinishedFile, or clears the
// record; the ending signals are held by the caller.
void RecordUnfinished(int folder, const std::string& name)
{
    g_unfinishedFolder = -1;
    if (folder < 0)
        return;
    std::memcpy(g_unfinished, name.c_str(), name.size() + 1);
    g_unfinishedFolder = folder;
}

// Takes a new temporary name in `folder` for the file, made there (`fd` -1)
// or an unnamed one linked there; -1 with errno when the folder takes none.
int NameTemporary(int folder, int unnamed, std::string* name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = NewTemporaryName();
        int fd = unnamed;
        if (unnamed >= 0) {
            if (!LinkUnnamed(unnamed, folder, *name)) {
                if (errno == EEXIST)
                    continue;
                return -1;
            }
        } else {
            fd = openat(folder, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return -1;
            if (!HoldTemporaryFile(folder, *name, fd)) {
                close(fd);
                continue;
            }
        }
        RecordUnfinished(folder, *name);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int MakeTemporary(int folder, Temporary* temporary)
{
    RemoveStaleTemporaryFiles(folder, IsConverterTemporary);
    temporary->file.Reset(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (temporary->file.Get() >= 0) {
        temporary->name.clear();
        HoldTemporaryFile(folder, "", temporary->file.Get());
        return 0;
    }
    // EACCES and the like answer the same for a named file.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
    EndingSignalsHeld held;
    temporary->file.Reset(NameTemporary(folder, -1, &temporary->name));
    return temporary->file.Get() < 0 ? errno : 0;
}

int NameComplete(int folder, const std::string& target, bool exists, Temporary* temporary)
{
    EndingSignalsHeld held;
    if (temporary->name.empty() && !exists)
        return LinkUnnamed(temporary->file.Get(), folder, target) ? 0 : errno;
    if (temporary->name.empty() && NameTemporary(folder, temporary->file.Get(), &temporary->name) < 0)
        return errno;
    const int error = renameat(folder, temporary->name.c_str(), folder, target.c_str()) == 0 ? 0 : errno;
    if (error)
        unlinkat(folder, temporary->name.c_str(), 0);
    RecordUnfinished(-1, "");
    return error;
}

void DiscardTemporary(int folder, Temporary* temporary)
{
    if (temporary->name.empty())
        return;
    EndingSignalsHeld held;
    unlinkat(folder, temporary->name.c_str(), 0);
    RecordUnfinished(-1, "");
}

void RemoveUnfinishedFile()
{
    if (g_unfinishedFolder >= 0)
        unlinkat(g_unfinishedFolder, g_unfinished, 0);
}
