#include "text.h"

#include <gtest/gtest.h>

#include <iconv.h>

std::string Cp932(const std::string& utf8)
{
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == iconv_t(-1)) {
        ADD_FAILURE() << "iconv cannot convert UTF-8 to CP932";
        return {};
    }
    std::string in = utf8;
    std::string out(in.size() * 2 + 1, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1)) {
        ADD_FAILURE() << "no CP932 encoding for \"" << utf8 << "\"";
        return {};
    }
    out.resize(out.size() - outLeft);
    return out;
}
