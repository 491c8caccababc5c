// File handles: CreateFileA, ReadFile, WriteFile, FlushFileBuffers and
// CloseHandle over POSIX descriptors.
//
// Sharing follows Windows for the modes the program uses: every handle holds
// an advisory lock on its file for as long as it is open, exclusive for share
// mode 0 and shared otherwise, so a file opened without sharing cannot be
// opened again, by this process or another, until it is closed. In a shared
// folder, opens follow the rules of file_replace/file_replace.h: a link of a
// third user is not followed, and a file of a third user is not written
// (ERROR_ACCESS_DENIED).
#include "file_system.h"
#include "temporary_files.h"

#include "file_replace/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <map>

namespace {

// A write past the process's file-size limit (RLIMIT_FSIZE) would end the
// process with SIGXFSZ, losing the picture on screen and leaving a temporary
// file behind. Windows has no such signal: the write fails. Ignored from the
// moment the file family is loaded, so that WriteFile and SetEndOfFile report
// ERROR_DISK_FULL in the editor and in every test program alike.
struct FileSizeSignalIgnored {
    FileSizeSignalIgnored() { std::signal(SIGXFSZ, SIG_IGN); }
} g_fileSizeSignalIgnored;

struct OpenFile {
    int fd;
    DWORD access;  // GENERIC_READ and GENERIC_WRITE as asked for
    std::string path;
    // Whether the handle made, emptied or wrote the file: its close then
    // finishes the file (CoreFileChanged).
    bool changed;
};

// Live file handles. A handle is a key of this table, never a pointer, so a
// stale or made-up handle is refused instead of followed.
std::map<uintptr_t, OpenFile> g_openFiles;
// The value the next handle gets; multiples of 4 like the kernel's handles.
uintptr_t g_nextHandle = 0x1000;

OpenFile* FindFile(HANDLE handle)
{
    const auto found = g_openFiles.find(reinterpret_cast<uintptr_t>(handle));
    if (found == g_openFiles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &found->second;
}

// The open file behind `handle` when it was opened with one of the `access`
// rights (any file handle for 0); null, with the last error set, when not.
OpenFile* FindFileWith(HANDLE handle, DWORD access)
{
    OpenFile* file = FindFile(handle);
    if (file && access != 0 && !(file->access & access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

int OpenFlags(DWORD access)
{
    const bool read = access & GENERIC_READ;
    const bool write = access & GENERIC_WRITE;
    if (read && write)
        return O_RDWR;
    return write ? O_WRONLY : O_RDONLY;
}

// Opens `path` on the rules of file_replace/file_replace.h for a shared
// folder, within its opened folder. A temporary file that GetTempFileNameA
// made is opened only as that very file, never through a link put in its
// place.
int OpenPath(const std::string& path, int flags, mode_t mode = 0)
{
    const std::string name = NameInFolder(path);
    if (name.empty())
        return open(path.c_str(), flags, mode);
    const int folder = OpenFolderOf(path);
    if (folder < 0)
        return -1;
    struct stat made;
    const bool temporary = CoreMadeTemporaryFile(path, &made);
    const bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT);
    int fd = OpenInFolder(folder, name, flags | (temporary ? O_NOFOLLOW : 0), mode, writes);
    int error = errno;
    struct stat opened;
    if (fd >= 0 && temporary && (fstat(fd, &opened) != 0 || !SameFile(opened, made))) {
        close(fd);
        fd = -1;
        error = EACCES;
    }
    close(folder);
    errno = error;
    return fd;
}

// Opens without truncating; truncation waits until the lock is held, so a
// refused open leaves the file as it was.
int OpenDescriptor(const std::string& path, DWORD access, DWORD disposition, bool* existed)
{
    // O_NONBLOCK so that a FIFO does not block the open; cleared at once.
    const int flags = OpenFlags(access) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    *existed = true;
    switch (disposition) {
    case CREATE_NEW:
        *existed = false;
        return OpenPath(path, flags | O_CREAT | O_EXCL, 0666);
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: {
        int fd = OpenPath(path, flags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        *existed = false;
        fd = OpenPath(path, flags | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST) {
            *existed = true;
            fd = OpenPath(path, flags);
            // A symbolic link to nothing: an ordinary open makes its target.
            if (fd < 0 && errno == ENOENT) {
                *existed = false;
                fd = OpenPath(path, flags | O_CREAT, 0666);
            }
        }
        return fd;
    }
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
        return OpenPath(path, flags);
    default:
        errno = EINVAL;
        return -1;
    }
}

HANDLE Fail(int fd, DWORD error)
{
    if (fd >= 0)
        close(fd);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE)
{
    std::string path;
    if (!CoreFileSystemPath(lpFileName, &path))
        return INVALID_HANDLE_VALUE;
    const bool write = dwDesiredAccess & GENERIC_WRITE;
    if (dwCreationDisposition == TRUNCATE_EXISTING && !write)
        return Fail(-1, ERROR_INVALID_PARAMETER);

    bool existed = false;
    const int fd = OpenDescriptor(path, dwDesiredAccess, dwCreationDisposition, &existed);
    if (fd < 0) {
        CoreSetLastErrorFromErrno(errno, &path);
        return INVALID_HANDLE_VALUE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    struct stat info;
    if (fstat(fd, &info) != 0)
        return Fail(fd, ERROR_ACCESS_DENIED);
    // Windows opens a folder only with backup semantics, which we do not offer.
    if (S_ISDIR(info.st_mode))
        return Fail(fd, ERROR_ACCESS_DENIED);
    // A file made here is ours to write even when it is made read-only below.
    const bool replaces = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
    if (existed && (write || replaces) && CoreModeIsReadOnly(info.st_mode))
        return Fail(fd, ERROR_ACCESS_DENIED);

    const int lock = dwShareMode == 0 ? LOCK_EX : LOCK_SH;
    if (flock(fd, lock | LOCK_NB) != 0)
        return Fail(fd, errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED);

    // Whoever made the file, CREATE_ALWAYS leaves it empty.
    const bool truncate = dwCreationDisposition == TRUNCATE_EXISTING || dwCreationDisposition == CREATE_ALWAYS;
    if (truncate && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
        const int error = errno;
        close(fd);
        CoreSetLastErrorFromErrno(error, &path);
        return INVALID_HANDLE_VALUE;
    }
    if (!existed && (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY))
        fchmod(fd, info.st_mode & 07555);

    const uintptr_t handle = g_nextHandle;
    g_nextHandle += 4;
    g_openFiles[handle] = OpenFile{fd, dwDesiredAccess, path, !existed || truncate};
    // Windows reports whether an "always" disposition found the file there.
    const bool always = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
    SetLastError(always && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return reinterpret_cast<HANDLE>(handle);
}

int CoreFileDescriptor(HANDLE handle, DWORD access, bool changes)
{
    OpenFile* file = FindFileWith(handle, access);
    if (!file)
        return -1;
    if (changes)
        file->changed = true;
    return file->fd;
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED)
{
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    OpenFile* file = FindFileWith(hFile, GENERIC_READ);
    if (!file)
        return FALSE;
    // A synchronous read of a file delivers everything asked for unless the
    // end of the file comes first.
    char* buffer = static_cast<char*>(lpBuffer);
    DWORD done = 0;
    while (done < nNumberOfBytesToRead) {
        const ssize_t got = read(file->fd, buffer + done, nNumberOfBytesToRead - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            if (lpNumberOfBytesRead)
                *lpNumberOfBytesRead = done;
            const int error = errno;
            if (error == EIO)
                SetLastError(ERROR_READ_FAULT);
            else
                CoreSetLastErrorFromErrno(error);
            return FALSE;
        }
        if (got == 0)
            break;
        done += DWORD(got);
    }
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = done;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    OpenFile* file = FindFileWith(hFile, GENERIC_WRITE);
    if (!file)
        return FALSE;
    const char* buffer = static_cast<const char*>(lpBuffer);
    DWORD done = 0;
    while (done < nNumberOfBytesToWrite) {
        const ssize_t put = write(file->fd, buffer + done, nNumberOfBytesToWrite - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = done;
            CoreSetLastErrorFromErrno(put < 0 ? errno : ENOSPC);
            return FALSE;
        }
        done += DWORD(put);
        file->changed = true;
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = done;
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile)
{
    OpenFile* file = FindFileWith(hFile, GENERIC_WRITE);
    if (!file)
        return FALSE;
    if (fsync(file->fd) != 0) {
        CoreSetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject)
{
    OpenFile* file = FindFile(hObject);
    if (!file)
        return FALSE;
    const OpenFile closing = *file;
    g_openFiles.erase(reinterpret_cast<uintptr_t>(hObject));
    // The descriptor is gone whatever close says; an error here is a write
    // that the file system could not finish.
    if (close(closing.fd) != 0 && errno != EINTR) {
        SetLastError(errno == EIO ? ERROR_WRITE_FAULT : ERROR_DISK_FULL);
        return FALSE;
    }
    if (closing.changed && !CoreFileChanged(closing.path)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}
