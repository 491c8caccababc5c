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

#endif
