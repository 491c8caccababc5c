#include "convert/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

static std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file the bytes should end up in: the target of a link, else `path`.
static int ResolveTarget(const char* path, std::string* target)
{
    struct stat info;
    if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(path, resolved))
            return errno;
        *target = resolved;
        return 0;
    }
    *target = path;
    return 0;
}

// The mode the new file gets: the old one's permission bits, or 0666 less
// the umask for a file that is new. Refuses what the editor's save refuses
// too: a folder in the way, and a file this user may not write.
static int ModeFor(const std::string& target, mode_t* mode)
{
    struct stat info;
    if (stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return errno;
        const mode_t mask = umask(0);
        umask(mask);
        *mode = 0666 & ~mask;
        return 0;
    }
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    // A file marked read-only stays as it is even for a user, such as root,
    // whom the bits do not stop.
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
        return EACCES;
    if (access(target.c_str(), W_OK) != 0)
        return errno;
    *mode = info.st_mode & 07777;
    return 0;
}

static int WriteAll(int fd, const void* bytes, size_t size)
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

static void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Writes, syncs and closes the temporary; 0 or the errno of the failed step.
static int FillTemporary(int fd, mode_t mode, const void* bytes, size_t size)
{
    int error = fchmod(fd, mode) != 0 ? errno : 0;
    if (!error)
        error = WriteAll(fd, bytes, size);
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

int ReplaceFile(const char* path, const void* bytes, size_t size)
{
    std::string target;
    int error = ResolveTarget(path, &target);
    mode_t mode = 0;
    if (!error)
        error = ModeFor(target, &mode);
    if (error)
        return error;

    const std::string folder = FolderOf(target);
    std::string temporary = folder + "/.pixmora-convert-XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return errno;
    error = FillTemporary(fd, mode, bytes, size);
    if (!error && rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error) {
        unlink(temporary.c_str());
        return error;
    }
    SyncFolder(folder);
    return 0;
}
