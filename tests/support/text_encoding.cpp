#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>

bool ConvertText(const char* from, const char* to, const std::string& in, std::string* out)
{
    out->clear();
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return false;
    std::string input = in;
    char* inPtr = input.data();
    size_t inLeft = input.size();
    char buffer[256];
    bool converted = true;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
        out->append(buffer, size_t(outPtr - buffer));
        if (result == size_t(-1) && errno != E2BIG) {
            converted = false;
            break;
        }
    }
    // A stateful encoding ends in its initial shift state.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    if (converted && iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
        converted = false;
    out->append(buffer, size_t(outPtr - buffer));
    iconv_close(converter);
    return converted;
}
