// The file pointer of a handle: SetFilePointer and SetEndOfFile. The pointer
// is the descriptor's offset, which ReadFile and WriteFile move too.
#include "file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    const int fd = CoreFileDescriptor(hFile, GENERIC_READ | GENERIC_WRITE);
    if (fd < 0)
        return INVALID_SET_FILE_POINTER;

    // Without a high part the distance is a signed 32-bit value; with one,
    // the two make a signed 64-bit value.
    int64_t distance = lDistanceToMove;
    if (lpDistanceToMoveHigh)
        distance = int64_t((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove));

    int64_t base = 0;
    switch (dwMoveMethod) {
    case FILE_BEGIN:
        break;
    case FILE_CURRENT:
        base = lseek(fd, 0, SEEK_CUR);
        break;
    case FILE_END: {
        struct stat info;
        base = fstat(fd, &info) == 0 ? info.st_size : -1;
        break;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        CoreSetLastErrorFromErrno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    // Both are at most 2^63 - 1, so the sum fits once the distance is known
    // not to push it past that.
    if (distance > 0 && base > INT64_MAX - distance) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const int64_t position = base + distance;
    if (position < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // A caller that passes no high part cannot be told a position above
    // 32 bits, so the pointer does not move there.
    if (!lpDistanceToMoveHigh && position > int64_t(UINT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(fd, off_t(position), SEEK_SET) < 0) {
        CoreSetLastErrorFromErrno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = LONG(uint64_t(position) >> 32);
    // A position whose low part is 0xFFFFFFFF is told from a failure by the
    // last error, so success clears it.
    SetLastError(NO_ERROR);
    return DWORD(uint64_t(position));
}

BOOL WINAPI SetEndOfFile(HANDLE hFile)
{
    const int fd = CoreFileDescriptor(hFile, GENERIC_WRITE, true);
    if (fd < 0)
        return FALSE;
    const off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(fd, position) != 0) {
        CoreSetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}
