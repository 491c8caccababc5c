// Conversion between the ANSI code page, 932, and the UTF-8 of the file
// system and the toolkits, with the tables of codepage_tables.h.
//
// The answers are iconv's: the tables are iconv's own, and UTF-8 is read as
// strictly as iconv reads it (no overlong forms, no surrogates, nothing past
// U+10FFFF), so what iconv refuses is refused here too.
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

bool ReadUtf8(const unsigned char* s, size_t left, uint32_t* c, size_t* used)
{
    const unsigned char first = s[0];
    size_t length;
    uint32_t value;
    // The range the second byte must lie in, which rules out overlong forms,
    // surrogates and values past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first < 0x80) {
        *c = first;
        *used = 1;
        return true;
    } else if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        value = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        value = first & 0x0F;
        if (first == 0xE0)
            low = 0xA0;
        else if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        value = first & 0x07;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F;
    } else {
        return false;
    }
    if (left < length || s[1] < low || s[1] > high)
        return false;
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(s[i]))
            return false;
        value = value << 6 | (s[i] & 0x3F);
    }
    *c = value;
    *used = length;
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
