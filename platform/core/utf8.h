// UTF-8, one character at a time, for core's code page conversion, the web
// page's names of chosen files, and the build tools and tests that walk every
// character.
#ifndef PIXMORA_CORE_UTF8_H
#define PIXMORA_CORE_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>

// Appends the UTF-8 bytes of `c`, a Unicode scalar value (at most U+10FFFF,
// not a surrogate); nothing checks that it is one.
void AppendUtf8(uint32_t c, std::string* out);

// The character at the start of `s`, of which `left` bytes remain (at least
// one), and how many bytes it takes. False when the bytes there are not a
// character, read as strictly as iconv reads them: no overlong form, no
// surrogate, nothing past U+10FFFF, no sequence cut short.
bool ReadUtf8(const unsigned char* s, size_t left, uint32_t* c, size_t* used);

#endif
