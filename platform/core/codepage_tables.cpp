// Conversion between the ANSI code page, 932, and the UTF-8 of the file
// system and the toolkits, with the tables of codepage_tables.h.
//
// The answers are iconv's: the tables are iconv's own, and UTF-8 is read as
// strictly as iconv reads it (ReadUtf8 of utf8.h), so what iconv refuses is
// refused here too.
#include "codepage.h"
#include "codepage_tables.h"
#include "utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The character at the start of `s` (`left` bytes remain), and how many bytes
// it takes; false when the bytes there are not a character.
bool ReadAnsi(const unsigned char* s, size_t left, uint32_t* c, size_t* used)
{
    const uint16_t single = kCp932Single[s[0]];
    if (single == kCp932None)
        return false;
    if (single != kCp932Lead) {
        *c = single;
        *used = 1;
        return true;
    }
    if (left < 2)
        return false;
    const uint16_t pair = kCp932Double[kCp932LeadRow[s[0]]][s[1]];
    if (pair == kCp932None)
        return false;
    *c = pair;
    *used = 2;
    return true;
}

// Appends the code page 932 bytes of `c`; false when it has none.
bool AppendAnsi(uint32_t c, std::string* out)
{
    if (c <= 0xFFFF) {
        const Cp932Encoding* end = kCp932Encodings + kCp932EncodingCount;
        const Cp932Encoding* found = std::lower_bound(
            kCp932Encodings, end, c, [](const Cp932Encoding& e, uint32_t value) { return e.unicode < value; });
        if (found != end && found->unicode == c) {
            if (found->ansi > 0xFF)
                out->push_back(char(found->ansi >> 8));
            out->push_back(char(found->ansi & 0xFF));
            return true;
        }
    }
    for (size_t i = 0; i < kCp932DroppedCount; ++i) {
        if (c >= kCp932Dropped[i].first && c <= kCp932Dropped[i].last)
            return true;
    }
    return false;
}

}  // namespace

bool CoreConvertCodePage(CodePageDirection direction, const char* in, bool lenient, std::string* out)
{
    out->clear();
    if (!in)
        return true;
    const bool toUtf8 = direction == CodePageDirection::ToUtf8;
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    size_t left = std::strlen(in);
    while (left > 0) {
        uint32_t c = 0;
        size_t used = 0;
        const bool read = toUtf8 ? ReadAnsi(s, left, &c, &used) : ReadUtf8(s, left, &c, &used);
        if (read && (toUtf8 || AppendAnsi(c, out))) {
            if (toUtf8)
                AppendUtf8(c, out);
            s += used;
            left -= used;
            continue;
        }
        if (!lenient)
            return false;
        out->push_back('?');
        ++s;
        --left;
        // One '?' per UTF-8 character, not per byte of it.
        while (!toUtf8 && left > 0 && IsContinuation(*s)) {
            ++s;
            --left;
        }
    }
    return true;
}
