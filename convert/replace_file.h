// Writing a file so that it is either the old one or the whole new one.
//
// The bytes go to a temporary file in the target's own folder, are synced,
// and the temporary is renamed over the target in one step; on any failure
// the temporary is removed and the target is left as it was. A target that
// is a symbolic link keeps its link: the file it points to is replaced. A
// replaced file keeps its permission bits; a new one gets the usual ones
// (0666 less the umask).
#ifndef PIXMORA_CONVERT_REPLACE_FILE_H
#define PIXMORA_CONVERT_REPLACE_FILE_H

#include <stddef.h>

// 0 when `path` now holds the bytes, else the errno of the step that failed
// (EISDIR for a folder in the way, EACCES for a file not writable by us).
int ReplaceFile(const char* path, const void* bytes, size_t size);

#endif
