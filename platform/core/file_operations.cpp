// Operations on files by name: DeleteFileA, MoveFileExA, GetTempFileNameA.
//
// GetTempFileNameA follows the temporary-file rules of
// file_replace/file_replace.h: the file it makes is held live for as long as
// core keeps it, and it first removes from the folder the stale files of its
// own pattern (the prefix, a number, ".TMP") that a killed program of the
// same user left, so that a save killed outright leaves nothing behind
// once the next save in that folder has run.
#include "file_system.h"

#include "file_replace/file_replace.h"

#include "codepage.h"
#include "temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

// Whether `name` is one GetTempFileNameA makes with the file-name prefix
// `prefix`: up to four hexadecimal digits, as it writes them, and ".TMP".
static bool IsTemporaryName(const char* name, const std::string& prefix)
{
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return false;
    const char* digits = name + prefix.size();
    size_t count = 0;
    while (count < 4 && std::isxdigit(static_cast<unsigned char>(digits[count]))
           && !std::islower(static_cast<unsigned char>(digits[count])))
        ++count;
    return count > 0 && std::strcmp(digits + count, ".TMP") == 0;
}

// Opens the folder of the temporary file `path`, whose name ends in a number
// and ".TMP" of `numberLength` bytes, and removes from it the stale files of
// the same prefix that killed programs of this user left; -1 with errno set.
static int OpenFolderWithoutStaleFiles(const std::string& path, size_t numberLength)
{
    const int folder = OpenFolderOf(path);
    if (folder < 0)
        return -1;
    const std::string name = NameInFolder(path);
    const std::string prefix = name.substr(0, name.size() - numberLength);
    RemoveStaleTemporaryFiles(folder, [&](const char* entry) { return IsTemporaryName(entry, prefix); });
    return folder;
}

// Makes the file `name` in `folder` and holds it live; -1 with errno set,
// EEXIST when the name is taken.
static int MakeTemporaryFile(int folder, const std::string& name)
{
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    if (!HoldTemporaryFile(folder, name, fd)) {
        // A save that was cleaning the folder took it first.
        close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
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

    // Without a number of the caller's, numbers are tried from one that no
    // other user can foresee, until a file of that name can be made.
    const bool create = uUnique == 0;
    UINT unique = uUnique & 0xFFFF;
    if (create && getentropy(&unique, sizeof unique) != 0)
        unique = UINT(getpid()) + UINT(time(nullptr));
    unique &= 0xFFFF;
    int folderFd = -1;
    UINT made = 0;
    for (int attempt = 0; attempt < 0x10000 && made == 0; ++attempt, unique = (unique + 1) & 0xFFFF) {
        if (unique == 0)
            unique = 1;
        char number[16];
        std::snprintf(number, sizeof number, "%X.TMP", unique);
        const std::string name = stem + number;
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            break;
        }
        if (!create) {
            std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
            return unique;
        }
        std::string path;
        if (!CoreFileSystemPath(name.c_str(), &path))
            break;
        if (folderFd < 0)
            folderFd = OpenFolderWithoutStaleFiles(path, std::strlen(number));
        const int fd = folderFd < 0 ? -1 : MakeTemporaryFile(folderFd, NameInFolder(path));
        if (fd >= 0) {
            CoreKeepTemporaryFile(path, fd);
            std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
            made = unique;
        } else if (errno != EEXIST) {
            CoreSetLastErrorFromErrno(errno, &path);
            break;
        } else if (attempt == 0xFFFF) {
            SetLastError(ERROR_FILE_EXISTS);
        }
    }
    if (folderFd >= 0)
        close(folderFd);
    return made;
}
