#include "cp932_text.h"

#include <iconv.h>

bool ToCodePage932(const std::string& utf8, std::string* ansi)
{
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == iconv_t(-1))
        return false;
    std::string in = utf8;
    std::string out(in.size() * 2 + 1, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1))
        return false;
    out.resize(out.size() - outLeft);
    *ansi = out;
    return true;
}
