// Names the program can carry, for the copies the page makes of files the
// user chose on the computer.
#ifndef PIXMORA_WEB_FILE_NAMES_H
#define PIXMORA_WEB_FILE_NAMES_H

#include <string>

// `nameUtf8` (a file name, no folder) as a name whose every character code
// page 932 holds and gives back unchanged, so the program's ANSI path leads
// to the same file: a character that comes back as another is taken as that
// one (U+301C as the U+FF5E that code page 932 gives for it), a yen sign,
// which would become the separator byte, as the full-width yen sign, a
// Latin letter with a mark as the letter, and any other character it lacks,
// a separator, a control character or a byte that starts no whole UTF-8
// character as '_'. The extension is kept as it
// is when code page 932 holds it.
std::string WebCarriedName(const std::string& nameUtf8);

#endif
