// What the file family shares: turning an API path into a file-system path,
// and turning errno into the API's error codes. The folder of a path, its
// sync, a file's final path and its owner are file_replace/file_replace.h's, the
// policy for putting a file's bytes in place that core follows too.
#ifndef PIXMORA_CORE_FILE_SYSTEM_H
#define PIXMORA_CORE_FILE_SYSTEM_H

#include <windows.h>

#include <string>

// Not in windows.h because the program never tests for them.
constexpr DWORD kErrorNotSameDevice = 17;
constexpr DWORD kErrorInvalidName = 123;
constexpr DWORD kErrorDirNotEmpty = 145;

// The UTF-8 file-system path of a code page 932 API path, with '\' taken as
// the separator it is on Windows and each stand-in core handed the program
// (codepage_stand_ins.h) read back as what it stands for: every file call
// that takes a path takes it through here. False, with the last error set,
// for a null or empty path, bytes that are not code page 932, or a wildcard
// character.
bool CoreFileSystemPath(LPCSTR path, std::string* utf8);

// Sets the last error from an errno value of a failed POSIX call. `path`,
// when given, tells a missing file from a missing folder as Windows does.
void CoreSetLastErrorFromErrno(int error, const std::string* path = nullptr);

// Whether the owner's write bit is clear: Windows' read-only attribute.
// Honoured for every user, root included, as Windows honours it.
bool CoreModeIsReadOnly(unsigned mode);

// The descriptor behind a file handle of CreateFileA, when the handle was
// opened with one of the `access` rights (any file handle for 0); -1, with
// the last error set, when not. The handle keeps owning the descriptor. A
// caller that `changes` the file through it says so, and the handle's close
// then finishes the file (CoreFileChanged).
int CoreFileDescriptor(HANDLE handle, DWORD access, bool changes = false);

// The attributes Windows reports for a file of this POSIX mode: a folder, or
// a file with the archive bit and, when CoreModeIsReadOnly, read-only.
DWORD CoreFileAttributesOfMode(unsigned mode);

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
// False when the backend could not keep the finished file
// (HostFileFinished); the caller then fails with ERROR_WRITE_FAULT.
bool CoreFileChanged(const std::string& utf8);
// The file at `from` now lies at `to`, which is finished; false as for
// CoreFileChanged.
bool CoreFileMoved(const std::string& from, const std::string& to);

#endif
