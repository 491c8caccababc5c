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
#include "file_system.h"

#include "file_replace/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Gives the replacement the replaced file's owner, group and permission
// bits; false, with the last error set, when one of them could not be kept.
// The owner goes first, since changing it clears the set-id bits.
static bool CarryIdentity(const struct stat& replaced, const std::string& replacement)
{
    const bool ownerKept = KeepOwnerAndGroup(replacement, replaced);
    if (chmod(replacement.c_str(), replaced.st_mode & 07777) != 0) {
        CoreSetLastErrorFromErrno(errno);
        return false;
    }
    if (!ownerKept) {
        SetLastError(ERROR_INVALID_OWNER);
        return false;
    }
    return true;
}

static bool Stat(const std::string& path, struct stat* info, bool followLinks)
{
    if ((followLinks ? stat(path.c_str(), info) : lstat(path.c_str(), info)) == 0)
        return true;
    CoreSetLastErrorFromErrno(errno, &path);
    return false;
}

BOOL WINAPI ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                         DWORD dwReplaceFlags, LPVOID, LPVOID)
{
    std::string replaced;
    std::string replacement;
    std::string backup;
    if (!CoreFileSystemPath(lpReplacedFileName, &replaced) || !CoreFileSystemPath(lpReplacementFileName, &replacement))
        return FALSE;
    if (lpBackupFileName && !CoreFileSystemPath(lpBackupFileName, &backup))
        return FALSE;

    // The replaced file is looked at as an open of it sees it, through links.
    struct stat old;
    struct stat fresh;
    if (!Stat(replaced, &old, true) || !Stat(replacement, &fresh, false))
        return FALSE;
    // Only a file takes the place of a file: never a folder or a device.
    if (!S_ISREG(old.st_mode) || !S_ISREG(fresh.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The caller must have write access to the file it replaces.
    if (CoreModeIsReadOnly(old.st_mode) || faccessat(AT_FDCWD, replaced.c_str(), W_OK, AT_EACCESS) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The replaced file is opened sharing everything and the replacement
    // sharing nothing, so a handle on either that forbids it is in the way.
    if (CoreFileIsHeld(replaced) || CoreFileIsHeld(replacement))
        return FALSE;
    if (old.st_dev != fresh.st_dev) {
        SetLastError(kErrorNotSameDevice);
        return FALSE;
    }
    const DWORD ignoreMergeErrors = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
    if (!CarryIdentity(old, replacement) && !(dwReplaceFlags & ignoreMergeErrors))
        return FALSE;

    // Without a backup, one rename puts the replacement in place: a reader
    // sees the old file or the new one, and a failure leaves both as they were.
    if (backup.empty()) {
        if (rename(replacement.c_str(), replaced.c_str()) != 0) {
            SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
            return FALSE;
        }
    } else {
        if (rename(replaced.c_str(), backup.c_str()) != 0) {
            SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
            return FALSE;
        }
        if (rename(replacement.c_str(), replaced.c_str()) != 0) {
            const bool restored = rename(backup.c_str(), replaced.c_str()) == 0;
            SetLastError(restored ? ERROR_UNABLE_TO_MOVE_REPLACEMENT : ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
            return FALSE;
        }
    }

    const bool kept = CoreFileMoved(replacement, replaced);

    // The new names are on disk before the call returns, whatever the flags:
    // REPLACEFILE_WRITE_THROUGH, which the system no longer supports, asks
    // for nothing more.
    const std::string folder = FolderOfPath(replaced);
    SyncFolder(folder);
    if (FolderOfPath(replacement) != folder)
        SyncFolder(FolderOfPath(replacement));
    if (!backup.empty() && FolderOfPath(backup) != folder)
        SyncFolder(FolderOfPath(backup));
    if (!kept) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}
