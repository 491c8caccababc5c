#include "file_system.h"

#include "codepage.h"
#include "file_replace/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool CoreFileSystemPath(LPCSTR path, std::string* utf8)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (*path == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!CoreAnsiToUtf8Strict(path, utf8)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // After the conversion, so that a code page 932 trail byte 0x5C is never
    // mistaken for a separator, and before the stand-ins are read, so that
    // one that stands for a '\\' or a '?' in a real name is that character.
    for (char& c : *utf8) {
        if (c == '\\')
            c = '/';
        if (c == '*' || c == '?') {
            SetLastError(kErrorInvalidName);
            return false;
        }
    }
    CoreReadStandIns(utf8, false);
    return true;
}

static bool ParentFolderExists(const std::string& path)
{
    if (path.find('/') == std::string::npos)
        return true;
    struct stat info;
    return stat(FolderOfPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void CoreSetLastErrorFromErrno(int error, const std::string* path)
{
    switch (error) {
    case ENOENT:
        SetLastError(path && !ParentFolderExists(*path) ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        SetLastError(ERROR_PATH_NOT_FOUND);
        break;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
        SetLastError(ERROR_ACCESS_DENIED);
        break;
    case EEXIST:
        SetLastError(ERROR_FILE_EXISTS);
        break;
    case ENOTEMPTY:
        SetLastError(kErrorDirNotEmpty);
        break;
    case EXDEV:
        SetLastError(kErrorNotSameDevice);
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        SetLastError(ERROR_DISK_FULL);
        break;
    case EBADF:
        SetLastError(ERROR_INVALID_HANDLE);
        break;
    case ENOMEM:
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        break;
    case EWOULDBLOCK:
        SetLastError(ERROR_SHARING_VIOLATION);
        break;
    case EINVAL:
        SetLastError(ERROR_INVALID_PARAMETER);
        break;
    default:
        SetLastError(ERROR_WRITE_FAULT);
        break;
    }
}

bool CoreModeIsReadOnly(unsigned mode)
{
    return (mode & S_IWUSR) == 0;
}

bool CoreFileIsHeld(const std::string& utf8)
{
    const int fd = open(utf8.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    // Every handle takes a lock for as long as it is open (see CreateFileA),
    // so an exclusive lock that cannot be had means an open handle.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    if (held)
        SetLastError(ERROR_SHARING_VIOLATION);
    return held;
}
