// Putting a file's new content in place so that a failure at any step leaves
// the old content whole, and the file stays what it was to its user.
//
// The bytes go to a temporary file beside the file, are flushed, and replace
// it in one step that keeps its attributes and access (ReplaceFileA), or take
// a name that was free. A symbolic link is written through: the file it
// finally leads to is replaced and the link stays a link; a link that leads
// nowhere gets its target made, as an ordinary open would make it. A file
// with more than one hard link, and a file in a folder that refuses new
// files, are rewritten in place instead, with their old bytes written back
// if any step fails.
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
