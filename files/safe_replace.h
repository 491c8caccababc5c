// Putting a file's new content in place so that a failure at any step leaves
// the old content whole, and the file stays what it was to its user.
//
// It follows the rules of file_replace/file_replace.h, the one policy for
// putting a file's bytes in place, over the Win32 calls: the name is opened,
// and a link's final path asked of the open file; a regular file is replaced
// by a temporary file beside it (ReplaceFileA, which keeps its attributes,
// access, owner and group), a free name taken (MoveFileExA); a file with
// more than one hard link, one whose owner or group cannot be kept
// (ERROR_INVALID_OWNER), and one in a folder that refuses new files are
// rewritten in place, with their old bytes written back if any step fails.
// Where those rules write into a device or a FIFO, the editor refuses it.
// The rules for what others interleave hold through core: the rewrite in
// place opens the file sharing nothing, which takes the writers' lock (and
// is refused while another writer holds it); core opens, checks and renames
// within the opened folder, applies the shared-folder rules (a refusal is
// ERROR_ACCESS_DENIED), and makes the temporary file with GetTempFileNameA,
// which holds it live and first removes this user's stale ones.
#ifndef PIXMORA_SAFE_REPLACE_H
#define PIXMORA_SAFE_REPLACE_H

#include <windows.h>

// Makes the file `name` hold exactly the `size` bytes at `bytes`, on disk.
// 1 on success; 0 when it failed, with the file as it was before and no
// temporary file left behind. The one exception is a replace that the
// system gives up after the old file has left its name: the new bytes then
// stay in the temporary file if they cannot take the name, being the only
// copy there is.
int ReplaceFileSafely(const char* name, const void* bytes, DWORD size);

#endif
