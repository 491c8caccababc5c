// Putting a file's new bytes in place: the one policy of Pixmora for it,
// which the converter's output follows here, and the editor's Save follows
// over the Win32 calls (files/safe_replace.h). Plain POSIX, with no
// platform layer, so that platform/core shares its folder, final-path and
// ownership helpers.
//
// The name given is opened, never resolved by the program itself, so the
// system's own checks on following a link apply (such as Linux's refusal to
// follow another user's link in a sticky, world-writable folder); the file
// the name finally leads to is found from the open file, and takes the
// bytes. A link stays a link. Then, by what that file is:
//
//   nothing yet          a new file, 0666 less the umask, takes the name
//   a link to nothing    its target is made, as an open makes it, and then
//                        written as a file that was there
//   a regular file       replaced: the bytes go to a temporary file beside
//                        it, are synced, get its owner, group and permission
//                        bits, and take its name in one rename
//     with more than one hard link, or whose owner or group this process
//     cannot give a new file, or in a folder that takes no new file:
//                        rewritten in place, so it stays the same file for
//                        every name it has and keeps its owner and group;
//                        its old bytes are written back if any step fails
//   a device, a FIFO, a socket
//                        never replaced: the bytes are written into it, as
//                        cp does (the editor's Save refuses it instead, as an
//                        open for reading a FIFO would block it)
//   a folder             refused, EISDIR
//   read-only            a regular file whose owner write bit is clear is
//                        refused (EACCES) for every user, root included, and
//                        so is one the process may not write
//
// On any failure the old file is left whole and no temporary file remains;
// a link's target made for the write is removed again.
#ifndef PIXMORA_FILE_REPLACE_H
#define PIXMORA_FILE_REPLACE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

// Makes the file `path` leads to hold exactly the `size` bytes at `bytes`,
// on the rules above. 0 on success, else the errno of the step that failed.
int PutFileBytes(const char* path, const void* bytes, size_t size);

// Writes all of `bytes` to `fd`, a stream such as standard output; 0 or the
// errno of the failed write.
int WriteAllBytes(int fd, const void* bytes, size_t size);

// Removes the temporary file PutFileBytes is filling, if any. Safe in a
// signal handler: the converter calls it when a signal ends it.
void RemoveUnfinishedFile();

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOfPath(const std::string& path);

// A rename or a new name is on disk only once its folder is: flushes the
// folder, as far as the file system lets it.
void SyncFolder(const std::string& folder);

// The absolute path the file system gives the open file `fd` now, links
// resolved; false when it cannot tell, or the file has no name any more.
bool FinalPathOf(int fd, std::string* path);

// Gives the file `path` the owner and group of `old`, as far as the process
// may; true when both are now those of `old`.
bool KeepOwnerAndGroup(const std::string& path, const struct stat& old);

#endif
