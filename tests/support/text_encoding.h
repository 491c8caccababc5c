// Texts in other encodings, converted by the C library's iconv: expected
// texts are written in UTF-8 and compared with the code page 932 bytes the
// program passes, and tests compare the program's own conversions with
// iconv's.
#ifndef PIXMORA_TEST_TEXT_ENCODING_H
#define PIXMORA_TEST_TEXT_ENCODING_H

#include <string>

// `in` converted from the encoding `from` to `to`, named as iconv_open names
// them ("UTF-8", "CP932", "UTF-16LE"); false when iconv has no such
// conversion or refuses any of the text, with `*out` holding what it
// converted before it stopped.
bool ConvertText(const char* from, const char* to, const std::string& in, std::string* out);

#endif
