// PutFileBytes, the converter's way of putting its output in place by the
// rules of file_replace.h. Every step after the first look acts within the
// opened folder of the file that takes the bytes.
#include "file_replace/file_replace.h"

#include "file_replace/converter_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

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
        error = NameComplete(target.folder.Get(), target.name, target.exists, &temporary);
    else
        DiscardTemporary(target.folder.Get(), &temporary);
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
