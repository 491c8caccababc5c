// Code page 932 as data: the same answers on every build, whatever the C
// library's iconv knows (emscripten's knows no code page 932), and no
// converter module and its tables to load into every process at start.
//
// tools/cp932_tables.cpp writes these tables at build time from what the
// build machine's iconv answers for every byte sequence and every Unicode
// character, and tests/platform/core/codepage_test.cpp checks the conversion
// against iconv for all of them.
#ifndef PIXMORA_CORE_CODEPAGE_TABLES_H
#define PIXMORA_CORE_CODEPAGE_TABLES_H

#include <cstddef>
#include <cstdint>

// Values of kCp932Single that are not a character: U+FFFE and U+FFFF are
// noncharacters, which no code page maps.
constexpr uint16_t kCp932Lead = 0xFFFE;  // the byte starts a two-byte character
constexpr uint16_t kCp932None = 0xFFFF;  // no character starts with the byte

// The Unicode character of each byte on its own, or one of the two above.
extern const uint16_t kCp932Single[256];
// The Unicode character of each two-byte sequence, row by lead byte: the row
// of lead byte b is kCp932Double[kCp932LeadRow[b]], trail byte as index;
// kCp932None where the pair is not a character.
extern const uint8_t kCp932LeadRow[256];
extern const uint16_t kCp932Double[][256];

// Unicode to code page 932, sorted by `unicode`. `ansi` is the one byte, or
// the lead byte times 256 plus the trail byte. Every character of code page
// 932 lies in the Basic Multilingual Plane.
struct Cp932Encoding {
    uint16_t unicode;
    uint16_t ansi;
};
extern const Cp932Encoding kCp932Encodings[];
extern const size_t kCp932EncodingCount;

// Characters that encode to no bytes at all, such as the language tags,
// which only mark text: ranges, both ends included, in ascending order.
struct Cp932Range {
    uint32_t first;
    uint32_t last;
};
extern const Cp932Range kCp932Dropped[];
extern const size_t kCp932DroppedCount;

#endif
