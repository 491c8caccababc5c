// Code page 932 for the build tools, through the build machine's iconv: the
// encoding the program's menu texts and literals must reach the binary in.
#ifndef PIXMORA_TOOLS_CP932_TEXT_H
#define PIXMORA_TOOLS_CP932_TEXT_H

#include <string>

// The code page 932 bytes of a UTF-8 text; false when iconv has no such
// conversion or a character has no code page 932 form.
bool ToCodePage932(const std::string& utf8, std::string* ansi);

#endif
