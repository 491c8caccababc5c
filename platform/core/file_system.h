// What the file family shares: turning an API path into a file-system path,
// and turning errno into the API's error codes.
#ifndef PIXMORA_CORE_FILE_SYSTEM_H
#define PIXMORA_CORE_FILE_SYSTEM_H

#include <windows.h>

#include <string>

// Not in windows.h because the program never tests for them.
constexpr DWORD kErrorNotSameDevice = 17;
constexpr DWORD kErrorInvalidName = 123;
constexpr DWORD kErrorDirNotEmpty = 145;

// The UTF-8 file-system path of a code page 932 API path, with '\' taken as
// the separator it is on Windows. False, with the last error set, for a null
// or empty path, bytes that are not code page 932, or a wildcard character.
bool CoreFileSystemPath(LPCSTR path, std::string* utf8);

// The folder part of a file-system path: "." for a bare name, "/" for a
// name in the root.
std::string CoreFolderOf(const std::string& utf8);

// Sets the last error from an errno value of a failed POSIX call. `path`,
// when given, tells a missing file from a missing folder as Windows does.
void CoreSetLastErrorFromErrno(int error, const std::string* path = nullptr);

// Whether the owner's write bit is clear: Windows' read-only attribute.
// Honoured for every user, root included, as Windows honours it.
bool CoreModeIsReadOnly(unsigned mode);

// Whether another open handle of this or any other process holds the file
// at `utf8` with a share mode that forbids replacing or deleting it. On true,
// the last error is set.
bool CoreFileIsHeld(const std::string& utf8);

// What the program has finished writing, for HostFileFinished. A name that
// GetTempFileNameA made stays the program's scratch, of which the backend is
// not told, until the file is moved to another name or deleted.
void CoreNoteTemporaryFile(const std::string& utf8);
void CoreFileGone(const std::string& utf8);
// A handle that created, emptied or wrote the file at `utf8` was closed.
void CoreFileChanged(const std::string& utf8);
// The file at `from` now lies at `to`, which is finished.
void CoreFileMoved(const std::string& from, const std::string& to);

#endif
