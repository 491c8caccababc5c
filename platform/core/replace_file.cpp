// ReplaceFileA: the replacement file takes the replaced file's name and what
// the system keeps of the replaced file's identity.
//
// Windows keeps the replaced file's attributes and access control. A POSIX
// file's access is its permission bits, owner and group, so those are what
// is carried over, as the access list is: failing to set the bits, or to
// give the replacement the owner and group (which takes a privilege the
// caller may lack), is a merge error, ERROR_ACCESS_DENIED for the bits and
// ERROR_INVALID_OWNER for the owner, unless the flags say to ignore such
// errors. The editor's Save, on the rules of file_replace/file_replace.h,
// rewrites such a file in place instead. There is no creation time to carry.
//
// The call gets names, which another user who may write the folder can
// change between two steps, so on those rules each folder is opened once and
// every step after acts within it: the replacement is opened again without
// following a link, must be the very file core made when GetTempFileNameA
// made it, gets the owner, group and bits through its descriptor, and takes
// the name with renameat. In a shared folder a link or file of a third user
// is refused (ERROR_ACCESS_DENIED).
#include "file_system.h"
#include "temporary_files.h"

#include "file_replace/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A name within an opened folder.
struct Place {
    std::string path;
    std::string name;
    int folder = -1;
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    ~Place()
    {
        if (folder >= 0)
            close(folder);
    }
};

bool Open(LPCSTR api, Place* place)
{
    if (!CoreFileSystemPath(api, &place->path))
        return false;
    place->name = NameInFolder(place->path);
    place->folder = OpenFolderOf(place->path);
    if (place->folder >= 0)
        return true;
    CoreSetLastErrorFromErrno(errno, &place->path);
    return false;
}

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// The replaced file as an open of it sees it, through a link the
// shared-folder rules let it follow.
bool LookAtReplaced(const Place& replaced, struct stat* old)
{
    const int fd = OpenInFolder(replaced.folder, replaced.name, O_PATH | O_CLOEXEC, 0, false);
    if (fd < 0) {
        CoreSetLastErrorFromErrno(errno, &replaced.path);
        return false;
    }
    const bool seen = fstat(fd, old) == 0;
    close(fd);
    if (!seen)
        return Fail(ERROR_ACCESS_DENIED);
    // A file of a third user that lies in a shared folder is not written.
    struct stat entry;
    if (fstatat(replaced.folder, replaced.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(entry.st_mode)
        && SharedFolderRefusal(replaced.folder, *old) != 0)
        return Fail(ERROR_ACCESS_DENIED);
    return true;
}

// Opens the replacement again, not through a link; -1 with the last error
// set when it is not a file, or not the very file core made by that name.
int OpenReplacement(const Place& replacement)
{
    const int fd =
        openat(replacement.folder, replacement.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            SetLastError(ERROR_ACCESS_DENIED);
        else
            CoreSetLastErrorFromErrno(errno, &replacement.path);
        return -1;
    }
    struct stat opened;
    struct stat made;
    const bool isFile = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    if (!isFile || (CoreMadeTemporaryFile(replacement.path, &made) && !SameFile(made, opened))) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    return fd;
}

// Gives the replacement the replaced file's owner, group and permission
// bits, through its descriptor; false, with the last error set, when one
// of them could not be kept. The owner goes first, since changing it clears
// the set-id bits.
bool CarryIdentity(const struct stat& replaced, int replacement)
{
    const bool ownerKept = KeepOwnerAndGroup(replacement, replaced);
    if (fchmod(replacement, replaced.st_mode & 07777) != 0) {
        CoreSetLastErrorFromErrno(errno);
        return false;
    }
    if (!ownerKept)
        return Fail(ERROR_INVALID_OWNER);
    return true;
}

bool Rename(const Place& from, const Place& to)
{
    return renameat(from.folder, from.name.c_str(), to.folder, to.name.c_str()) == 0;
}

// Without a backup, one rename puts the replacement in place: a reader sees
// the old file or the new one, and a failure leaves both as they were.
bool PutInPlace(const Place& replaced, const Place& replacement, const Place* backup)
{
    if (!backup)
        return Rename(replacement, replaced) || Fail(ERROR_UNABLE_TO_REMOVE_REPLACED);
    if (!Rename(replaced, *backup))
        return Fail(ERROR_UNABLE_TO_REMOVE_REPLACED);
    if (Rename(replacement, replaced))
        return true;
    const bool restored = Rename(*backup, replaced);
    return Fail(restored ? ERROR_UNABLE_TO_MOVE_REPLACEMENT : ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
}

// The new names are on disk before the call returns, whatever the flags:
// REPLACEFILE_WRITE_THROUGH, which the system no longer supports, asks for
// nothing more.
void SyncFolders(const Place& replaced, const Place& replacement, const Place* backup)
{
    const std::string folder = FolderOfPath(replaced.path);
    SyncFolder(folder);
    if (FolderOfPath(replacement.path) != folder)
        SyncFolder(FolderOfPath(replacement.path));
    if (backup && FolderOfPath(backup->path) != folder)
        SyncFolder(FolderOfPath(backup->path));
}

// Everything but the move itself: the checks, and the identity carried to
// the replacement open as `fd`.
bool Prepare(const Place& replaced, const Place& replacement, DWORD flags, int* fd)
{
    struct stat old;
    struct stat fresh;
    if (!LookAtReplaced(replaced, &old))
        return false;
    if (fstatat(replacement.folder, replacement.name.c_str(), &fresh, AT_SYMLINK_NOFOLLOW) != 0) {
        CoreSetLastErrorFromErrno(errno, &replacement.path);
        return false;
    }
    // Only a file takes the place of a file: never a folder or a device.
    if (!S_ISREG(old.st_mode) || !S_ISREG(fresh.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    // The caller must have write access to the file it replaces.
    if (CoreModeIsReadOnly(old.st_mode) || faccessat(replaced.folder, replaced.name.c_str(), W_OK, AT_EACCESS) != 0)
        return Fail(ERROR_ACCESS_DENIED);
    // The replaced file is opened sharing everything and the replacement
    // sharing nothing, so a handle on either that forbids it is in the way.
    if (CoreFileIsHeld(replaced.path) || CoreFileIsHeld(replacement.path))
        return false;
    if (old.st_dev != fresh.st_dev)
        return Fail(kErrorNotSameDevice);
    *fd = OpenReplacement(replacement);
    if (*fd < 0)
        return false;
    const DWORD ignoreMergeErrors = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
    return CarryIdentity(old, *fd) || (flags & ignoreMergeErrors);
}

}  // namespace

BOOL WINAPI ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                         DWORD dwReplaceFlags, LPVOID, LPVOID)
{
    Place replaced;
    Place replacement;
    Place backup;
    if (!Open(lpReplacedFileName, &replaced) || !Open(lpReplacementFileName, &replacement))
        return FALSE;
    if (lpBackupFileName && !Open(lpBackupFileName, &backup))
        return FALSE;
    const Place* backupPlace = lpBackupFileName ? &backup : nullptr;

    int fd = -1;
    const bool prepared = Prepare(replaced, replacement, dwReplaceFlags, &fd);
    const bool moved = prepared && PutInPlace(replaced, replacement, backupPlace);
    if (fd >= 0)
        close(fd);
    if (!moved)
        return FALSE;

    const bool kept = CoreFileMoved(replacement.path, replaced.path);
    SyncFolders(replaced, replacement, backupPlace);
    if (!kept) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}
