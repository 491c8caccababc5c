// UTF-8 encoding of one character, for core's code page conversion and for
// the build tools and tests that walk every character.
#ifndef PIXMORA_CORE_UTF8_H
#define PIXMORA_CORE_UTF8_H

#include <cstdint>
#include <string>

// Appends the UTF-8 bytes of `c`, a Unicode scalar value (at most U+10FFFF,
// not a surrogate); nothing checks that it is one.
void AppendUtf8(uint32_t c, std::string* out);

#endif
