// Open-dialog filter patterns in GTK's terms.
#ifndef PIXMORA_GTK_FILE_FILTER_H
#define PIXMORA_GTK_FILE_FILTER_H

#include <string>
#include <vector>

// The GTK glob patterns of a Windows pattern list such as "*.s;*.pxm",
// given and returned in UTF-8.
// Windows compares names without regard to case, so each letter matches
// both of its cases; "*.*" and "*" match every file, with or without a dot.
std::vector<std::string> GtkPatternsOf(const std::string& windowsPatterns);

// True when an open dialog filtered by `globs` lists the entry at `path`: a
// regular file, or a link to one, whose name matches one of the globs. The
// system's dialog shows files only; a pipe or a device, which could keep the
// program waiting on its first read, is never offered.
bool GtkFilterLists(const std::vector<std::string>& globs, const char* path);

#endif
