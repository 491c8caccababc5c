// Operations on files by name: DeleteFileA, MoveFileExA, GetTempFileNameA.
#include "file_system.h"

#include "file_replace/file_replace.h"

#include "codepage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

BOOL WINAPI DeleteFileA(LPCSTR lpFileName)
{
    std::string path;
    if (!CoreFileSystemPath(lpFileName, &path))
        return FALSE;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        CoreSetLastErrorFromErrno(errno, &path);
        return FALSE;
    }
    // Windows deletes neither a folder nor a read-only file this way.
    if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && CoreModeIsReadOnly(info.st_mode))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (CoreFileIsHeld(path))
        return FALSE;
    if (unlink(path.c_str()) != 0) {
        CoreSetLastErrorFromErrno(errno, &path);
        return FALSE;
    }
    CoreFileGone(path);
    return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    std::string from;
    std::string to;
    if (!CoreFileSystemPath(lpExistingFileName, &from) || !CoreFileSystemPath(lpNewFileName, &to))
        return FALSE;
    struct stat source;
    if (lstat(from.c_str(), &source) != 0) {
        CoreSetLastErrorFromErrno(errno, &from);
        return FALSE;
    }
    if (CoreFileIsHeld(from))
        return FALSE;

    struct stat target;
    if (lstat(to.c_str(), &target) == 0) {
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        // Replacing never takes a folder's place, nor a read-only file's.
        if (S_ISDIR(target.st_mode) || (S_ISREG(target.st_mode) && CoreModeIsReadOnly(target.st_mode))) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (CoreFileIsHeld(to))
            return FALSE;
    } else if (errno != ENOENT) {
        CoreSetLastErrorFromErrno(errno, &to);
        return FALSE;
    }

    // rename replaces the target in one step: a reader sees the old file or
    // the new one, never a mixture.
    if (rename(from.c_str(), to.c_str()) != 0) {
        CoreSetLastErrorFromErrno(errno, &to);
        return FALSE;
    }
    if (dwFlags & MOVEFILE_WRITE_THROUGH) {
        SyncFolder(FolderOfPath(to));
        if (FolderOfPath(from) != FolderOfPath(to))
            SyncFolder(FolderOfPath(from));
    }
    if (!CoreFileMoved(from, to)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

// Whether a code page 932 path ends in a separator. Only a whole character
// counts: the trail byte of "ソ" is 0x5C too.
static bool EndsWithSeparator(const std::string& ansi)
{
    bool separator = false;
    for (size_t i = 0; i < ansi.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(ansi[i]);
        separator = c == '\\' || c == '/';
        if (IsDBCSLeadByte(c) && i + 1 < ansi.size())
            ++i;
    }
    return separator;
}

UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName)
{
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder;
    if (!CoreFileSystemPath(lpPathName, &folder))
        return 0;

    // The name is the folder as given, up to three letters of the prefix and
    // the unique number in hexadecimal, with the extension .TMP.
    std::string stem = lpPathName;
    if (!stem.empty() && !EndsWithSeparator(stem))
        stem += '\\';
    if (lpPrefixString)
        stem.append(lpPrefixString, strnlen(lpPrefixString, 3));

    // Without a number of the caller's, numbers are tried from one that
    // differs between processes until a file of that name can be made.
    const bool create = uUnique == 0;
    UINT unique = create ? (UINT(getpid()) + UINT(time(nullptr))) & 0xFFFF : uUnique & 0xFFFF;
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
        if (unique == 0)
            unique = 1;
        char number[16];
        std::snprintf(number, sizeof number, "%X.TMP", unique);
        const std::string name = stem + number;
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        if (!create) {
            std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
            return unique;
        }
        std::string path;
        if (!CoreFileSystemPath(name.c_str(), &path))
            return 0;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            CoreNoteTemporaryFile(path);
            std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
            return unique;
        }
        if (errno != EEXIST) {
            CoreSetLastErrorFromErrno(errno, &path);
            return 0;
        }
        unique = (unique + 1) & 0xFFFF;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
