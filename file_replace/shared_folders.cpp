// The shared-folder rules of file_replace.h: in a sticky, world-writable
// folder, the links and files of a third user are neither followed nor
// written, as Linux's fs.protected_symlinks and fs.protected_regular would
// have it, so that what a save does there does not hang on those settings.
#include "file_replace/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

static bool IsSharedFolder(const struct stat& folder)
{
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// Someone other than this process's user and the folder's owner, whose
// entries in a shared folder the rules distrust.
static bool IsThirdUser(uid_t owner, const struct stat& folder)
{
    return owner != geteuid() && owner != folder.st_uid;
}

int SharedFolderRefusal(int folder, const struct stat& file)
{
    struct stat place;
    if (fstat(folder, &place) != 0)
        return errno;
    return IsSharedFolder(place) && S_ISREG(file.st_mode) && IsThirdUser(file.st_uid, place) ? EACCES : 0;
}

int OpenInFolder(int folder, const std::string& name, int flags, mode_t mode, bool writes)
{
    struct stat place;
    if (fstat(folder, &place) != 0)
        return -1;
    if (!IsSharedFolder(place))
        return openat(folder, name.c_str(), flags, mode);
    // Another user may put a link where a file was between two looks; the
    // entry is looked at again, once.
    for (int look = 0; look < 2; ++look) {
        struct stat entry;
        if (fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode)) {
            if (IsThirdUser(entry.st_uid, place)) {
                errno = EACCES;
                return -1;
            }
            // The sticky bit keeps anyone else from taking this link away
            // or putting another in its place.
            return openat(folder, name.c_str(), flags, mode);
        }
        const int fd = openat(folder, name.c_str(), flags | O_NOFOLLOW, mode);
        if (fd < 0 && errno == ELOOP)
            continue;
        if (fd < 0)
            return -1;
        struct stat opened;
        if (fstat(fd, &opened) != 0 || S_ISLNK(opened.st_mode)) {
            close(fd);
            continue;
        }
        if (writes && S_ISREG(opened.st_mode) && IsThirdUser(opened.st_uid, place)) {
            close(fd);
            errno = EACCES;
            return -1;
        }
        return fd;
    }
    errno = EACCES;
    return -1;
}
