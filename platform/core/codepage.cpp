// Conversion between the ANSI code page, 932, and the UTF-8 of the file
// system and the toolkits, with iconv.
#include "codepage.h"

#include "host.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

// Converts `in` from one encoding to the other. With `lenient`, an input byte
// that cannot be converted is written as '?' and skipped; otherwise the
// conversion fails. A converter is opened per call: text crosses this
// boundary a few times per user action, never in a loop.
static bool Convert(const char* to, const char* from, const char* in, bool lenient, std::string* out)
{
    out->clear();
    if (!in)
        return true;
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return false;

    char* inPtr = const_cast<char*>(in);
    size_t inLeft = std::strlen(in);
    char buffer[256];
    const bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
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
        iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
        out->append(buffer, size_t(outPtr - buffer));
    }
    iconv_close(converter);
    return ok;
}

bool CoreAnsiToUtf8Strict(const char* ansi, std::string* utf8)
{
    return Convert("UTF-8", "CP932", ansi, false, utf8);
}

bool CoreUtf8ToAnsiStrict(const char* utf8, std::string* ansi)
{
    return Convert("CP932", "UTF-8", utf8, false, ansi);
}

std::string CoreAnsiToUtf8(const char* ansi)
{
    std::string utf8;
    Convert("UTF-8", "CP932", ansi, true, &utf8);
    return utf8;
}

std::string CoreUtf8ToAnsi(const char* utf8)
{
    std::string ansi;
    Convert("CP932", "UTF-8", utf8, true, &ansi);
    return ansi;
}
