// What a handle tells of its file: GetFileInformationByHandle and
// GetFinalPathNameByHandleA.
#include "file_system.h"

#include "codepage.h"
#include "file_replace/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// FILETIME counts 100-nanosecond intervals from 1601; POSIX counts seconds
// from 1970, 11644473600 seconds later.
static FILETIME FileTimeOf(int64_t seconds, long nanoseconds)
{
    const uint64_t ticks = uint64_t(seconds + 11644473600LL) * 10000000u + uint64_t(nanoseconds) / 100;
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

// When the file was made. Not every system keeps that or can tell it; the
// last change of content is then the earliest time there is.
static FILETIME CreationTimeOf(int fd, const struct stat& info)
{
#ifdef STATX_BTIME
    struct statx birth;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &birth) == 0 && (birth.stx_mask & STATX_BTIME))
        return FileTimeOf(birth.stx_btime.tv_sec, birth.stx_btime.tv_nsec);
#else
    (void)fd;
#endif
    return FileTimeOf(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
}

BOOL WINAPI GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation)
{
    const int fd = CoreFileDescriptor(hFile, 0);
    if (fd < 0)
        return FALSE;
    if (!lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        CoreSetLastErrorFromErrno(errno);
        return FALSE;
    }
    BY_HANDLE_FILE_INFORMATION& out = *lpFileInformation;
    out.dwFileAttributes = CoreFileAttributesOfMode(info.st_mode);
    out.ftCreationTime = CreationTimeOf(fd, info);
    out.ftLastAccessTime = FileTimeOf(info.st_atim.tv_sec, info.st_atim.tv_nsec);
    out.ftLastWriteTime = FileTimeOf(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    // The device stands for the volume and the inode for the file index:
    // together they tell whether two handles refer to one file.
    out.dwVolumeSerialNumber = DWORD(info.st_dev);
    out.nFileSizeHigh = DWORD(uint64_t(info.st_size) >> 32);
    out.nFileSizeLow = DWORD(info.st_size);
    out.nNumberOfLinks = DWORD(info.st_nlink);
    out.nFileIndexHigh = DWORD(uint64_t(info.st_ino) >> 32);
    out.nFileIndexLow = DWORD(info.st_ino);
    return TRUE;
}

// There are no drive letters and no volume devices here: the DOS form and
// the form without a volume are both the absolute path from the root, with
// '/' separators, which every A-function of the file family takes. A path of
// this length needs no "\\?\" prefix, so none is given.
DWORD WINAPI GetFinalPathNameByHandleA(HANDLE hFile, LPSTR lpszFilePath, DWORD cchFilePath, DWORD dwFlags)
{
    const int fd = CoreFileDescriptor(hFile, 0);
    if (fd < 0)
        return 0;
    const DWORD volume = dwFlags & ~DWORD(FILE_NAME_OPENED);
    if (volume != VOLUME_NAME_DOS && volume != VOLUME_NAME_NONE && volume != VOLUME_NAME_GUID
        && volume != VOLUME_NAME_NT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (volume == VOLUME_NAME_GUID || volume == VOLUME_NAME_NT) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    std::string utf8;
    if (!FinalPathOf(fd, &utf8)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // With a stand-in for what code page 932 cannot spell; a path for which
    // none is left would name another file.
    std::string ansi;
    if (!CoreProgramPath(utf8, &ansi)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    if (!lpszFilePath || cchFilePath <= ansi.size())
        return DWORD(ansi.size() + 1);
    std::memcpy(lpszFilePath, ansi.c_str(), ansi.size() + 1);
    return DWORD(ansi.size());
}
