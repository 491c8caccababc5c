// The process's current directory, in code page 932 at the API.
#include "file_system.h"

#include "codepage.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer)
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) {
        CoreSetLastErrorFromErrno(errno);
        return 0;
    }
    std::string ansi;
    if (!CoreUtf8ToAnsiStrict(cwd, &ansi)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // Too small a buffer is left alone and the size it needs, NUL included,
    // is returned; otherwise the length without the NUL.
    if (!lpBuffer || nBufferLength <= ansi.size())
        return DWORD(ansi.size() + 1);
    std::memcpy(lpBuffer, ansi.c_str(), ansi.size() + 1);
    return DWORD(ansi.size());
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName)
{
    std::string path;
    if (!CoreFileSystemPath(lpPathName, &path))
        return FALSE;
    if (chdir(path.c_str()) != 0) {
        CoreSetLastErrorFromErrno(errno, &path);
        return FALSE;
    }
    return TRUE;
}
