// PutFileBytes, the converter's way of putting its output in place by the
// rules of file_replace.h. Every step after the first look acts within the
// opened folder of the file that takes the bytes.
#include "file_replace/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The converter's temporary files: this prefix and six characters.
constexpr char kTemporaryPrefix[] = ".pixmora-convert-";
constexpr size_t kTemporaryRandom = 6;

// The named temporary file being filled, for RemoveUnfinishedFile: its
// folder and its name there. Set and cleared with the ending signals held,
// so a handler sees a whole record.
char g_unfinished[sizeof kTemporaryPrefix + kTemporaryRandom];
volatile sig_atomic_t g_unfinishedFolder = -1;

// Holds the signals that end the converter for as long as it lives, so
// that a step and its record of the temporary file go together.
class EndingSignalsHeld {
public:
    EndingSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        sigprocmask(SIG_BLOCK, &held, &m_previous);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t m_previous;
};

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void Reset(int fd)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The file that takes the bytes: a name within an opened folder.
struct Target {
    Descriptor folder;
    std::string name;   // the name as given, or that of the file a link leads to
    struct stat info;   // valid when `exists`
    bool exists = false;
    bool created = false;  // made just now, through a link that led nowhere
};

// The folder and name of the file that the open file `fd` is, found from
// the open file: the name must still lead to that very file. Where /proc is
// missing, the path `given` is resolved by hand; the open before has already
// passed the checks on the links.
int LocateOpenFile(int fd, const char* given, const struct stat& info, Target* target)
{
    std::string path;
    char resolved[PATH_MAX];
    if (!FinalPathOf(fd, &path)) {
        if (!realpath(given, resolved))
            return ENOENT;
        path = resolved;
    }
    target->folder.Reset(OpenFolderOf(path));
    if (target->folder.Get() < 0)
        return errno;
    target->name = NameInFolder(path);
    struct stat byName;
    if (fstatat(target->folder.Get(), target->name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) != 0
        || !SameFile(byName, info))
        return ENOENT;
    return 0;
}

// Opens `name` as an open for writing would follow it, without opening
// what it leads to for reading or writing (which a device or a FIFO may
// answer), and finds the file it finally leads to.
int FindTarget(const char* path, Target* target)
{
    target->folder.Reset(OpenFolderOf(path));
    if (target->folder.Get() < 0)
        return errno;
    target->name = NameInFolder(path);
    const int folder = target->folder.Get();
    Descriptor found(OpenInFolder(folder, target->name, O_PATH | O_CLOEXEC, 0, false));
    if (found.Get() < 0) {
        if (errno != ENOENT)
            return errno;
        struct stat link;
        if (fstatat(folder, target->name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode))
            return 0;
        // A link that leads nowhere: an ordinary open makes its target,
        // with the same checks on following it.
        found.Reset(OpenInFolder(folder, target->name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                 0666, true));
        if (found.Get() < 0)
            return errno;
        target->created = true;
    }
    if (fstat(found.Get(), &target->info) != 0)
        return errno;
    target->exists = true;
    // What is not a regular file is written through its name, opened again
    // with the same checks: a pipe behind /dev/stdout has no path at all.
    if (!S_ISREG(target->info.st_mode))
        return 0;
    const int error = LocateOpenFile(found.Get(), path, target->info, target);
    if (error && target->created)
        target->created = false;  // no name is known to take away again
    return error;
}

int ReadWhole(int fd, std::vector<unsigned char>* bytes)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return errno;
    bytes->resize(size_t(info.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t got = pread(fd, bytes->data() + done, bytes->size() - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        done += size_t(got);
    }
    bytes->resize(done);
    return 0;
}

// The whole content from the first byte on, and the end of the file after
// it, on disk.
int WriteFromStart(int fd, const void* bytes, size_t size)
{
    const char* next = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < size) {
        const ssize_t written = pwrite(fd, next + done, size - done, off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        done += size_t(written);
    }
    if (ftruncate(fd, off_t(size)) != 0 || fsync(fd) != 0)
        return errno;
    return 0;
}

// Waits for the lock every writer of the policy takes on a file it rewrites
// in place (and every handle of core that shares nothing).
int LockForRewrite(int fd)
{
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Rewrites the file where it lies, so that it stays the same file for every
// name it has, with its owner and group. The old bytes are kept until the
// new ones are on disk, and written back when any step fails; the ending
// signals wait until that is done, but not while the lock is awaited.
int RewriteInPlace(const Target& target, const void* bytes, size_t size)
{
    const int fd = openat(target.folder.Get(), target.name.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat opened;
    int error = fstat(fd, &opened) != 0 ? errno : 0;
    if (!error && !SameFile(opened, target.info))
        error = ENOENT;
    if (!error)
        error = LockForRewrite(fd);
    EndingSignalsHeld held;
    std::vector<unsigned char> old;
    if (!error)
        error = ReadWhole(fd, &old);
    if (!error) {
        error = WriteFromStart(fd, bytes, size);
        if (error)
            WriteFromStart(fd, old.data(), old.size());
    }
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

// Writes into what is not a regular file: a device, a FIFO, a socket
// (which refuses, ENXIO), through the name that leads to it.
int WriteInto(const Target& target, const void* bytes, size_t size)
{
    const int fd = OpenInFolder(target.folder.Get(), target.name, O_WRONLY | O_NOCTTY | O_CLOEXEC, 0, true);
    if (fd < 0)
        return errno;
    int error = WriteAllBytes(fd, bytes, size);
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

void SyncOpenFolder(int folder)
{
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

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

// The temporary file being filled.
struct Temporary {
    Descriptor file;
    std::string name;  // empty while it has none (O_TMPFILE)
};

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

// Makes the temporary file in the target's folder, unnamed where the file
// system can (so that a kill leaves nothing), else named and held, after
// removing what killed converters left there.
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

// The error for a replace that must give way to rewriting in place.
constexpr int kRewriteInstead = -1;

// Writes and syncs the temporary, with the old file's identity set on its
// descriptor; 0, kRewriteInstead when its owner or group cannot be kept,
// or the errno of the failed step.
int FillTemporary(int fd, const Target& target, const void* bytes, size_t size)
{
    mode_t mode = 0;
    if (target.exists) {
        // The owner goes first, since giving a file away clears its set-id bits.
        if (!KeepOwnerAndGroup(fd, target.info))
            return kRewriteInstead;
        mode = target.info.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0)
        return errno;
    if (const int error = WriteAllBytes(fd, bytes, size))
        return error;
    return fsync(fd) != 0 ? errno : 0;
}

// Gives the complete temporary file the target's name: a free name is
// taken only while it is still free, an old file is replaced in one rename.
int NameComplete(const Target& target, Temporary* temporary)
{
    const int folder = target.folder.Get();
    EndingSignalsHeld held;
    if (temporary->name.empty() && !target.exists)
        return LinkUnnamed(temporary->file.Get(), folder, target.name) ? 0 : errno;
    if (temporary->name.empty() && NameTemporary(folder, temporary->file.Get(), &temporary->name) < 0)
        return errno;
    const int error = renameat(folder, temporary->name.c_str(), folder, target.name.c_str()) == 0 ? 0 : errno;
    if (error)
        unlinkat(folder, temporary->name.c_str(), 0);
    RecordUnfinished(-1, "");
    return error;
}

// The bytes through a temporary file that takes the target's name;
// kRewriteInstead when the file should be rewritten in place.
int ReplaceThroughTemporary(const Target& target, const void* bytes, size_t size)
{
    Temporary temporary;
    if (const int error = MakeTemporary(target.folder.Get(), &temporary)) {
        // A folder that refuses new files may still let its files be
        // written. Nothing else, a full disk least of all, is a reason to
        // touch the old file.
        return error == EACCES && target.exists ? kRewriteInstead : error;
    }
    int error = FillTemporary(temporary.file.Get(), target, bytes, size);
    if (!error)
        error = NameComplete(target, &temporary);
    else if (!temporary.name.empty()) {
        EndingSignalsHeld held;
        unlinkat(target.folder.Get(), temporary.name.c_str(), 0);
        RecordUnfinished(-1, "");
    }
    if (!error)
        SyncOpenFolder(target.folder.Get());
    return error;
}

int PutInto(const Target& target, const void* bytes, size_t size)
{
    if (!target.exists)
        return ReplaceThroughTemporary(target, bytes, size);
    const mode_t mode = target.info.st_mode;
    if (S_ISDIR(mode))
        return EISDIR;
    if (!S_ISREG(mode))
        return WriteInto(target, bytes, size);
    // A file marked read-only stays as it is even for a user, such as root,
    // whom the bits do not stop.
    if ((mode & S_IWUSR) == 0)
        return EACCES;
    if (faccessat(target.folder.Get(), target.name.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    if (const int error = SharedFolderRefusal(target.folder.Get(), target.info))
        return error;
    // Replacing one of several names of a file would part it from the others.
    if (target.info.st_nlink > 1)
        return RewriteInPlace(target, bytes, size);
    const int error = ReplaceThroughTemporary(target, bytes, size);
    return error == kRewriteInstead ? RewriteInPlace(target, bytes, size) : error;
}

}  // namespace

int PutFileBytes(const char* path, const void* bytes, size_t size)
{
    Target target;
    if (const int error = FindTarget(path, &target))
        return error;
    const int error = PutInto(target, bytes, size);
    if (error && target.created)
        unlinkat(target.folder.Get(), target.name.c_str(), 0);
    return error;
}

int WriteAllBytes(int fd, const void* bytes, size_t size)
{
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, next, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        next += written;
        size -= size_t(written);
    }
    return 0;
}

void RemoveUnfinishedFile()
{
    if (g_unfinishedFolder >= 0)
        unlinkat(g_unfinishedFolder, g_unfinished, 0);
}
