// The live and stale temporary files of file_replace.h. A live one is held
// by an open file description lock (F_OFD_SETLK), which belongs to the open
// file, not to the process: a second descriptor of the same process (core
// opens a temporary file again to fill it) neither takes nor drops it, and
// flock, which share modes use, is left alone. A kill closes the descriptor
// and so leaves the file stale.
//
// The writer locks for writing and a save cleaning the folder for reading,
// so whichever comes first wins the file just made: the writer then gives
// up its name, the cleaner leaves the file.
#include "file_replace/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

static bool Lock(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether `name` in `folder` still leads to the open file `fd`.
static bool StillNamed(int folder, const std::string& name, int fd)
{
    struct stat byName;
    struct stat byHandle;
    return fstatat(folder, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &byHandle) == 0
        && SameFile(byName, byHandle);
}

bool HoldTemporaryFile(int folder, const std::string& name, int fd)
{
    // A file system without such locks (the web page's) marks nothing live,
    // and a cleaner there, which cannot lock either, removes nothing.
    if (!Lock(fd, F_WRLCK) && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    return name.empty() || StillNamed(folder, name, fd);
}

static bool IsOwnLoneFile(int folder, const char* name)
{
    struct stat entry;
    return fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(entry.st_mode)
        && entry.st_nlink == 1 && entry.st_uid == geteuid();
}

static void RemoveIfStale(int folder, const char* name)
{
    if (!IsOwnLoneFile(folder, name))
        return;
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (Lock(fd, F_RDLCK) && StillNamed(folder, name, fd))
        unlinkat(folder, name, 0);
    close(fd);
}

void RemoveStaleTemporaryFiles(int folder, const std::function<bool(const char* name)>& ours)
{
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = fdopendir(listing);
    if (!entries) {
        close(listing);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        if (ours(entry->d_name))
            RemoveIfStale(folder, entry->d_name);
    }
    closedir(entries);
}
