// The temporary files GetTempFileNameA made and still keeps: each is held
// open, which marks it live for the stale-file cleaning of
// file_replace/file_replace.h, and is known by its device and inode, so that
// a later call given its name can tell that it is still that very file.
#ifndef PIXMORA_CORE_TEMPORARY_FILES_H
#define PIXMORA_CORE_TEMPORARY_FILES_H

#include <sys/stat.h>

#include <string>

// Keeps the temporary file at `utf8`, just made and open for writing as
// `fd`, which core now owns; it stays the program's scratch
// (CoreNoteTemporaryFile) until it is moved or deleted, which closes `fd`.
void CoreKeepTemporaryFile(const std::string& utf8, int fd);

// Whether `utf8` names a temporary file core keeps; `made` then holds its
// status as made.
bool CoreMadeTemporaryFile(const std::string& utf8, struct stat* made);

#endif
