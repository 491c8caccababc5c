// The narrow literals of a C++ source re-encoded from UTF-8 to code page 932,
// for a compiler without an execution character set of code page 932.
//
// What -fexec-charset=CP932 does inside the compiler is done here on the
// text: the characters of narrow string and character literals become their
// code page 932 bytes, written raw, and everything else (comments, code, and
// u8, u, U and L literals) stays as it is. The compiler then reads those
// bytes as they stand, with -Wno-invalid-source-encoding.
#ifndef PIXMORA_TOOLS_SOURCE_LITERALS_H
#define PIXMORA_TOOLS_SOURCE_LITERALS_H

#include <string>

// Re-encodes `source`. False, with the line and the reason, when a literal
// holds a character code page 932 lacks, or one whose second byte is 0x5C:
// read back, that byte would be a backslash and start an escape, so such a
// character must be written as escapes in the source instead.
bool ReencodeLiterals(const std::string& source, std::string* out, int* errorLine, std::string* error);

#endif
