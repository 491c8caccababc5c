// File attributes: Windows' read-only attribute is the owner's write bit.
#include "file_system.h"

#include <sys/stat.h>

#include <cerrno>

DWORD CoreFileAttributesOfMode(unsigned mode)
{
    if (S_ISDIR(mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (CoreModeIsReadOnly(mode))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

// A symbolic link is reported as itself, as Windows reports one: a reparse
// point, a folder when it leads to one, and there even when it leads nowhere.
DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName)
{
    std::string path;
    if (!CoreFileSystemPath(lpFileName, &path))
        return INVALID_FILE_ATTRIBUTES;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        CoreSetLastErrorFromErrno(errno, &path);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (!S_ISLNK(info.st_mode))
        return CoreFileAttributesOfMode(info.st_mode);
    struct stat target;
    const bool folder = stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    return FILE_ATTRIBUTE_REPARSE_POINT | (folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE);
}

BOOL WINAPI SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes)
{
    std::string path;
    if (!CoreFileSystemPath(lpFileName, &path))
        return FALSE;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        CoreSetLastErrorFromErrno(errno, &path);
        return FALSE;
    }
    if (S_ISDIR(info.st_mode))
        return TRUE;
    // Read-only takes every write bit away; clearing it gives the owner's back.
    mode_t mode = info.st_mode & 07777;
    if (dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (chmod(path.c_str(), mode) != 0) {
        CoreSetLastErrorFromErrno(errno, &path);
        return FALSE;
    }
    return TRUE;
}
