// The folder, final-path and ownership helpers of file_replace.h.
#include "file_replace/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameInFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int OpenFolderOf(const std::string& path)
{
    return open(FolderOfPath(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

bool KeepOwnerAndGroup(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) == 0)
        return true;
    // The group alone, where the process may give that: still short of
    // keeping both.
    (void)!fchown(fd, uid_t(-1), old.st_gid);
    return false;
}
