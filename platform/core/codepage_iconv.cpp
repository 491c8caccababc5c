// Conversion between the ANSI code page, 932, and the UTF-8 of the file
// system and the toolkits, with the C library's iconv.
#include "codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// One converter per direction, opened on first use and kept: opening one
// loads conversion tables, and paths cross this boundary on every file call.
struct Converter {
    const char* to;
    const char* from;
    iconv_t handle;
};
Converter g_toUtf8 = {"UTF-8", "CP932", iconv_t(-1)};
Converter g_toAnsi = {"CP932", "UTF-8", iconv_t(-1)};
std::mutex g_converterLock;

}  // namespace

// Converts `in` with `converter`. With `lenient`, input that cannot be
// converted is written as one '?' per character and skipped; otherwise the
// conversion fails.
static bool Convert(Converter& converter, const char* in, bool lenient, std::string* out)
{
    out->clear();
    if (!in)
        return true;
    std::lock_guard<std::mutex> hold(g_converterLock);
    if (converter.handle == iconv_t(-1))
        converter.handle = iconv_open(converter.to, converter.from);
    if (converter.handle == iconv_t(-1))
        return false;
    // Back to the initial shift state, whatever the last call left.
    iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);

    char* inPtr = const_cast<char*>(in);
    size_t inLeft = std::strlen(in);
    char buffer[256];
    const bool fromUtf8 = &converter == &g_toAnsi;
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter.handle, &inPtr, &inLeft, &outPtr, &outLeft);
        out->append(buffer, size_t(outPtr - buffer));
        if (result != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ (a byte or character without counterpart) or EINVAL (a
        // sequence cut off at the end).
        if (!lenient) {
            ok = false;
            break;
        }
        out->push_back('?');
        ++inPtr;
        --inLeft;
        // One '?' per UTF-8 character, not per byte of it.
        while (fromUtf8 && inLeft > 0 && (static_cast<unsigned char>(*inPtr) & 0xC0) == 0x80) {
            ++inPtr;
            --inLeft;
        }
    }
    if (ok) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(converter.handle, nullptr, nullptr, &outPtr, &outLeft);
        out->append(buffer, size_t(outPtr - buffer));
    }
    return ok;
}

bool CoreConvertCodePage(CodePageDirection direction, const char* in, bool lenient, std::string* out)
{
    return Convert(direction == CodePageDirection::ToUtf8 ? g_toUtf8 : g_toAnsi, in, lenient, out);
}
