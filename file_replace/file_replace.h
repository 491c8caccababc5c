// Putting a file's new bytes in place: the one policy of Pixmora for it,
// which the converter's output follows here, and the editor's Save follows
// over the Win32 calls (files/safe_replace.h, with core's ReplaceFileA and
// GetTempFileNameA). Plain POSIX, with no platform layer, below both core
// and the converter, which share its folder, final-path, ownership,
// shared-folder and temporary-file helpers.
//
// The name given is opened, never resolved by the program itself, so the
// system's own checks on following a link apply; the file the name finally
// leads to is found from the open file, and takes the bytes. A link stays a
// link. Then, by what that file is:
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
// Where another process may interleave:
//
//   names                no step acts by name on a path that another user
//                        could change between two calls. The folder is
//                        opened once and every later step is relative to it
//                        (openat with O_NOFOLLOW, fstatat, renameat); the
//                        new file's owner, group and bits are set on its
//                        descriptor (fchown, fchmod), and a replacement that
//                        was made by name is opened again and must be the
//                        very file that was made (its device and inode).
//   one writer at a time a rewrite in place holds flock(LOCK_EX) on the open
//                        file from before it reads the old bytes until they
//                        are on disk: the lock core's share modes take, so
//                        that two converters, or a converter and the editor,
//                        leave one whole picture. The converter waits for the
//                        lock; the editor, which asks for no sharing, is
//                        refused while another holds it (a sharing
//                        violation). A writer killed outright (SIGKILL) in the
//                        middle of a rewrite in place leaves the new bytes
//                        followed by what the old file had beyond them, when
//                        it was longer: still the new picture to every
//                        reader, since nothing after the end chunk is read.
//                        A picture file is written in one call, which a kill
//                        does not cut within a page.
//   shared folders       in a sticky, world-writable folder (such as /tmp),
//                        whatever the system's own fs.protected_symlinks and
//                        fs.protected_regular say, a symbolic link there is
//                        followed only when it belongs to the writer or to
//                        the folder's owner, and a file there is written only
//                        when it belongs to one of them; anything else is
//                        refused, EACCES. Decided from the entry itself
//                        (fstatat without following, an open with
//                        O_NOFOLLOW), relative to the opened folder.
//   temporary files      a writer killed outright leaves nothing a user must
//                        clean up. The converter makes its file unnamed
//                        (O_TMPFILE) where the file system can, and names it
//                        only once it is complete; elsewhere, and for the
//                        editor, whose temporary file needs a name
//                        (GetTempFileNameA's pxmNNNN.TMP), each live
//                        temporary file is held by an open file description
//                        lock for as long as its writer lives, and the next
//                        save in that folder removes the writer's own stale
//                        ones: its own name pattern, regular, one link, owned
//                        by the user who saves, and held by no one. A lock
//                        says it, not an age: a writer stalled on a slow disk
//                        keeps its file however long it takes. The editor's
//                        numbers start where another user cannot foresee it.
//
// On any failure the old file is left whole and no temporary file remains;
// a link's target made for the write is removed again.
#ifndef PIXMORA_FILE_REPLACE_H
#define PIXMORA_FILE_REPLACE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

// Makes the file `path` leads to hold exactly the `size` bytes at `bytes`,
// on the rules above. 0 on success, else the errno of the step that failed.
int PutFileBytes(const char* path, const void* bytes, size_t size);

// Writes all of `bytes` to `fd`, a stream such as standard output; 0 or the
// errno of the failed write.
int WriteAllBytes(int fd, const void* bytes, size_t size);

// Removes the temporary file PutFileBytes is filling, if it has a name yet.
// Safe in a signal handler: the converter calls it when a signal ends it.
void RemoveUnfinishedFile();

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOfPath(const std::string& path);

// The last part of a path, its name within FolderOfPath.
std::string NameInFolder(const std::string& path);

// Opens the folder of `path` for the *at calls that follow, which then act
// within that folder whatever becomes of its path; -1 with errno set.
int OpenFolderOf(const std::string& path);

// A rename or a new name is on disk only once its folder is: flushes the
// folder, as far as the file system lets it.
void SyncFolder(const std::string& folder);

// The absolute path the file system gives the open file `fd` now, links
// resolved; false when it cannot tell, or the file has no name any more.
bool FinalPathOf(int fd, std::string* path);

// Whether two stats are of one file: the same device and inode.
bool SameFile(const struct stat& a, const struct stat& b);

// Gives the open file `fd` the owner and group of `old`, as far as the
// process may; true when both are now those of `old`.
bool KeepOwnerAndGroup(int fd, const struct stat& old);

// Opens `name` within the open folder `folder`, as openat does, on the
// shared-folder rules above: a link of another user there is not followed,
// and when the open `writes` (or may create), a file of another user there
// is not opened. -1 with errno set; EACCES for what the rules refuse.
int OpenInFolder(int folder, const std::string& name, int flags, mode_t mode, bool writes);

// Whether the shared-folder rules let this process write `file`, which lies
// directly in the open folder `folder`: 0, or EACCES.
int SharedFolderRefusal(int folder, const struct stat& file);

// Marks the temporary file `name` of the open folder `folder`, just made
// and open for writing as `fd`, as live for as long as that descriptor stays
// open. False when a save cleaning the folder took it first (its name may
// be gone): the caller gives that name up and makes another. An empty
// `name` is for a file that has none yet, which no one else can take.
bool HoldTemporaryFile(int folder, const std::string& name, int fd);

// Removes from the open folder `folder` this user's stale temporary files:
// the names `ours` accepts, regular files with one link owned by the
// effective user, that no open descriptor holds (HoldTemporaryFile).
void RemoveStaleTemporaryFiles(int folder, const std::function<bool(const char* name)>& ours);

#endif
