#include "file_replace/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The temporary file being filled, for RemoveUnfinishedFile. Set and
// cleared with the ending signals held, so a handler sees a whole path.
char g_unfinished[PATH_MAX + 32];
volatile sig_atomic_t g_haveUnfinished = 0;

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

// The file that takes the bytes.
struct Target {
    std::string path;   // the name as given, or the final path of what it leads to
    struct stat info;   // valid when `exists`
    bool exists = false;
    bool created = false;  // made just now, through a link that led nowhere
};

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where /proc is missing, the path is worked out by hand; the open before
// has already passed the system's checks on the links, and the path must
// lead to the very file that was opened.
bool ResolvedPathOf(int fd, const char* name, std::string* path)
{
    char resolved[PATH_MAX];
    struct stat byName;
    struct stat byHandle;
    if (!realpath(name, resolved) || stat(resolved, &byName) != 0 || fstat(fd, &byHandle) != 0
        || !SameFile(byName, byHandle))
        return false;
    *path = resolved;
    return true;
}

// Opens `name` as an open for writing would follow it, without opening
// what it leads to for reading or writing (which a device or a FIFO may
// answer), and finds the file it finally leads to.
int FindTarget(const char* name, Target* target)
{
    int fd = open(name, O_PATH | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            return errno;
        struct stat link;
        if (lstat(name, &link) != 0 || !S_ISLNK(link.st_mode)) {
            target->path = name;
            return 0;
        }
        // A link that leads nowhere: an ordinary open makes its target,
        // with the same checks on following it.
        fd = open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0)
            return errno;
        target->created = true;
    }
    int error = fstat(fd, &target->info) != 0 ? errno : 0;
    // What is not a regular file is written through its name, opened again
    // with the same checks: a pipe behind /dev/stdout has no path at all.
    if (!error && !S_ISREG(target->info.st_mode))
        target->path = name;
    else if (!error && !FinalPathOf(fd, &target->path) && !ResolvedPathOf(fd, name, &target->path))
        error = ENOENT;
    close(fd);
    if (error) {
        if (target->created)
            unlink(target->path.c_str());
        return error;
    }
    target->exists = true;
    return 0;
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

// Rewrites the file where it lies, so that it stays the same file for every
// name it has, with its owner and group. The old bytes are kept until the
// new ones are on disk, and written back when any step fails; the ending
// signals wait until that is done.
int RewriteInPlace(const std::string& path, const void* bytes, size_t size)
{
    EndingSignalsHeld held;
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::vector<unsigned char> old;
    int error = ReadWhole(fd, &old);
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
int WriteInto(const std::string& path, const void* bytes, size_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = WriteAllBytes(fd, bytes, size);
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

// Gives up the temporary file: removed, and no longer recorded.
void DiscardTemporary(const std::string& temporary)
{
    EndingSignalsHeld held;
    unlink(temporary.c_str());
    g_haveUnfinished = 0;
}

// Makes a temporary file beside the target and records it; -1 with errno
// set when the folder takes none.
int MakeTemporary(const std::string& folder, std::string* temporary)
{
    *temporary = folder + "/.pixmora-convert-XXXXXX";
    if (temporary->size() >= sizeof g_unfinished) {
        errno = ENAMETOOLONG;
        return -1;
    }
    EndingSignalsHeld held;
    const int fd = mkostemp(&(*temporary)[0], O_CLOEXEC);
    if (fd >= 0) {
        std::memcpy(g_unfinished, temporary->c_str(), temporary->size() + 1);
        g_haveUnfinished = 1;
    }
    return fd;
}

// The error for a replace that must give way to rewriting in place.
constexpr int kRewriteInstead = -1;

// Writes, syncs and closes the temporary, with the old file's identity;
// 0, kRewriteInstead when its owner or group cannot be kept, or the errno
// of the failed step.
int FillTemporary(int fd, const std::string& temporary, const Target& target, const void* bytes, size_t size)
{
    int error = 0;
    mode_t mode = 0;
    if (target.exists) {
        // The owner goes first, since giving a file away clears its set-id bits.
        if (!KeepOwnerAndGroup(temporary, target.info))
            error = kRewriteInstead;
        mode = target.info.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (!error && fchmod(fd, mode) != 0)
        error = errno;
    if (!error)
        error = WriteAllBytes(fd, bytes, size);
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

// The bytes through a temporary file that takes the target's name in one
// rename; kRewriteInstead when the file should be rewritten in place.
int ReplaceThroughTemporary(const Target& target, const void* bytes, size_t size)
{
    const std::string folder = FolderOfPath(target.path);
    std::string temporary;
    const int fd = MakeTemporary(folder, &temporary);
    if (fd < 0) {
        // A folder that refuses new files may still let its files be
        // written. Nothing else, a full disk least of all, is a reason to
        // touch the old file.
        return errno == EACCES && target.exists ? kRewriteInstead : errno;
    }
    int error = FillTemporary(fd, temporary, target, bytes, size);
    if (!error) {
        EndingSignalsHeld held;
        if (rename(temporary.c_str(), target.path.c_str()) != 0)
            error = errno;
        else
            g_haveUnfinished = 0;
    }
    if (error) {
        DiscardTemporary(temporary);
        return error;
    }
    SyncFolder(folder);
    return 0;
}

int PutInto(const Target& target, const void* bytes, size_t size)
{
    if (!target.exists)
        return ReplaceThroughTemporary(target, bytes, size);
    const mode_t mode = target.info.st_mode;
    if (S_ISDIR(mode))
        return EISDIR;
    if (!S_ISREG(mode))
        return WriteInto(target.path, bytes, size);
    // A file marked read-only stays as it is even for a user, such as root,
    // whom the bits do not stop.
    if ((mode & S_IWUSR) == 0)
        return EACCES;
    if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    // Replacing one of several names of a file would part it from the others.
    if (target.info.st_nlink > 1)
        return RewriteInPlace(target.path, bytes, size);
    const int error = ReplaceThroughTemporary(target, bytes, size);
    return error == kRewriteInstead ? RewriteInPlace(target.path, bytes, size) : error;
}

}  // namespace

int PutFileBytes(const char* path, const void* bytes, size_t size)
{
    Target target;
    if (const int error = FindTarget(path, &target))
        return error;
    const int error = PutInto(target, bytes, size);
    if (error && target.created)
        unlink(target.path.c_str());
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
    if (g_haveUnfinished)
        unlink(g_unfinished);
}

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool FinalPathOf(int fd, std::string* path)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = readlink(link, target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target || target[0] != '/')
        return false;
    std::string found(target, size_t(length));
    // The kernel names a removed file "... (deleted)"; the name must still
    // lead to this very file.
    struct stat byName;
    struct stat byHandle;
    if (stat(found.c_str(), &byName) != 0 || fstat(fd, &byHandle) != 0 || !SameFile(byName, byHandle))
        return false;
    *path = found;
    return true;
}

bool KeepOwnerAndGroup(const std::string& path, const struct stat& old)
{
    if (lchown(path.c_str(), old.st_uid, old.st_gid) == 0)
        return true;
    // The group alone, where the process may give that: still short of
    // keeping both.
    (void)!lchown(path.c_str(), uid_t(-1), old.st_gid);
    return false;
}
