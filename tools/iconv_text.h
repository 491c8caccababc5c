// Text in other encodings through the build machine's iconv. The build tools
// encode the program's texts in code page 932 and tabulate code page 932
// with it; the tests write expected texts in UTF-8 and check the program's
// conversions against it.
#ifndef PIXMORA_TOOLS_ICONV_TEXT_H
#define PIXMORA_TOOLS_ICONV_TEXT_H

#include <string>

enum class TextConversion {
    Whole,        // every byte of the text converted
    CutOff,       // the text ends inside a sequence
    Refused,      // a sequence is not valid or has no counterpart
    Unavailable,  // iconv has no such conversion
};

// `in` converted from the encoding `from` to `to`, named as iconv_open names
// them ("UTF-8", "CP932", "UTF-16LE", "UTF-32LE"), starting and ending in the
// initial shift state. `*out` holds what converted before a stop.
TextConversion ConvertText(const char* from, const char* to, const std::string& in, std::string* out);

#endif
