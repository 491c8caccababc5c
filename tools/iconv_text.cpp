#include "iconv_text.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace {

// Converters are opened on first use and kept until the process exits: the
// table maker and the tests convert every character of Unicode one at a
// time, and opening one loads iconv's tables each time.
struct OpenConverter {
    std::string from;
    std::string to;
    iconv_t handle;
};
struct OpenConverters {
    std::vector<OpenConverter> list;
    ~OpenConverters()
    {
        for (const OpenConverter& open : list)
            iconv_close(open.handle);
    }
};
OpenConverters g_converters;
std::mutex g_convertersLock;

iconv_t ConverterFor(const char* from, const char* to)
{
    for (const OpenConverter& open : g_converters.list) {
        if (open.from == from && open.to == to)
            return open.handle;
    }
    const iconv_t handle = iconv_open(to, from);
    if (handle != iconv_t(-1))
        g_converters.list.push_back({from, to, handle});
    return handle;
}

}  // namespace

TextConversion ConvertText(const char* from, const char* to, const std::string& in, std::string* out)
{
    out->clear();
    std::lock_guard<std::mutex> hold(g_convertersLock);
    const iconv_t converter = ConverterFor(from, to);
    if (converter == iconv_t(-1))
        return TextConversion::Unavailable;
    // Back to the initial shift state, whatever the last call left.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);

    std::string input = in;
    char* inPtr = input.data();
    size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
        out->append(buffer, size_t(outPtr - buffer));
        if (result != size_t(-1) || errno == E2BIG)
            continue;
        return errno == EINVAL ? TextConversion::CutOff : TextConversion::Refused;
    }
    // A stateful encoding ends in its initial shift state.
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
    out->append(buffer, size_t(outPtr - buffer));
    return result == size_t(-1) ? TextConversion::Refused : TextConversion::Whole;
}
