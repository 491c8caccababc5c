// Core's code page 932 conversion, by the tables the build made from iconv:
// for every byte pair and every character it must give iconv's answers, and
// the lenient forms mark what cannot be converted.
#include "codepage.h"
#include "host.h"
#include "iconv_text.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Utf8Of(uint32_t c)
{
    std::string utf8;
    AppendUtf8(c, &utf8);
    return utf8;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
        hex += ' ';
    }
    return hex;
}

// Compares one input with iconv; false, having reported it, on a difference.
bool AgreesWithIconv(CodePageDirection direction, const std::string& in)
{
    std::string expected;
    const bool toUtf8 = direction == CodePageDirection::ToUtf8;
    const bool converts =
        ConvertText(toUtf8 ? "CP932" : "UTF-8", toUtf8 ? "UTF-8" : "CP932", in, &expected) == TextConversion::Whole;
    std::string strict;
    const bool strictOk =
        toUtf8 ? CoreAnsiToUtf8Strict(in.c_str(), &strict) : CoreUtf8ToAnsiStrict(in.c_str(), &strict);
    const std::string lenient = toUtf8 ? CoreAnsiToUtf8(in.c_str()) : CoreUtf8ToAnsi(in.c_str());
    if (converts == strictOk && (!converts || (strict == expected && lenient == expected)))
        return true;
    ADD_FAILURE() << "input " << Hex(in) << ": iconv " << (converts ? "gives " + Hex(expected) : "refuses it")
                  << ", the strict form " << (strictOk ? "gives " + Hex(strict) : "refuses it")
                  << ", the lenient form gives " << Hex(lenient);
    return false;
}

}  // namespace

// Every byte on its own and every pair of bytes: the characters of code page
// 932 and every way of not being one.
TEST(CodePage932, DecodesEveryByteAndPairOfBytesAsIconvDoes)
{
    int differences = 0;
    for (int first = 1; first < 256 && differences < 10; ++first) {
        differences += !AgreesWithIconv(CodePageDirection::ToUtf8, std::string(1, char(first)));
        for (int second = 1; second < 256 && differences < 10; ++second)
            differences += !AgreesWithIconv(CodePageDirection::ToUtf8, std::string{char(first), char(second)});
    }
    EXPECT_EQ(0, differences);
}

TEST(CodePage932, EncodesEveryUnicodeCharacterAsIconvDoes)
{
    int differences = 0;
    for (uint32_t c = 1; c <= 0x10FFFF && differences < 10; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        differences += !AgreesWithIconv(CodePageDirection::ToAnsi, Utf8Of(c));
    }
    EXPECT_EQ(0, differences);
}

struct LenientCase {
    const char* name;
    CodePageDirection direction;
    const char* in;
    const char* lenient;  // what the lenient form gives
    bool strictOk;        // whether the strict form converts it
};

class CodePageText : public ::testing::TestWithParam<LenientCase> {};

TEST_P(CodePageText, ConvertsAsIconvWithOneMarkPerUnconvertibleUnit)
{
    const LenientCase& c = GetParam();
    const bool toUtf8 = c.direction == CodePageDirection::ToUtf8;
    EXPECT_EQ(std::string(c.lenient), toUtf8 ? CoreAnsiToUtf8(c.in) : CoreUtf8ToAnsi(c.in));
    std::string strict;
    EXPECT_EQ(c.strictOk, toUtf8 ? CoreAnsiToUtf8Strict(c.in, &strict) : CoreUtf8ToAnsiStrict(c.in, &strict));
    if (c.strictOk) {
        EXPECT_EQ(std::string(c.lenient), strict);
    }
}

constexpr CodePageDirection kToUtf8 = CodePageDirection::ToUtf8;
constexpr CodePageDirection kToAnsi = CodePageDirection::ToAnsi;

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageText,
    ::testing::Values(
        LenientCase{"Kana", kToUtf8, "\x83\x73\x83\x4E\x83\x7D \xCB\xDF\xB8\xCF", "ピクマ ﾋﾟｸﾏ", true},
        LenientCase{"TrailByteLikeABackslash", kToUtf8, "\x83\x5C\x5C", "ソ\\", true},
        LenientCase{"NecAndIbmExtensions", kToUtf8, "\x87\x40\xED\x40\xFA\x40", "①纊ⅰ", true},
        LenientCase{"UserDefinedArea", kToUtf8, "\xF0\x40", "\xEE\x80\x80", true},
        LenientCase{"LeadByteBeforeNoTrail", kToUtf8, "a\x81\x7F" "b", "a?\x7F" "b", false},
        LenientCase{"LeadByteAtTheEnd", kToUtf8, "x\x81", "x?", false},
        LenientCase{"BytesOfNoCharacter", kToUtf8, "\x80\xA0\xFD\xFE\xFF", "?????", false},
        LenientCase{"WaveDashBothWays", kToAnsi, "〜～", "\x81\x60\x81\x60", true},
        LenientCase{"YenSignAsTheBackslashByte", kToAnsi, "¥", "\x5C", true},
        LenientCase{"CharacterOutsideTheCodePage", kToAnsi, "a\xF0\x9F\x98\x80" "b", "a?b", false},
        LenientCase{"LanguageTagLeftOut", kToAnsi, "a\xF3\xA0\x81\x81" "b", "ab", true},
        LenientCase{"OverlongForm", kToAnsi, "\xC0\xAF/", "?/", false},
        LenientCase{"EncodedSurrogate", kToAnsi, "\xED\xA0\x80x", "?x", false},
        LenientCase{"PastTheLastCharacter", kToAnsi, "\xF4\x90\x80\x80", "?", false},
        LenientCase{"CutOffSequence", kToAnsi, "\xE3\x81" "A\xE3\x81", "?A?", false},
        LenientCase{"LoneContinuationBytes", kToAnsi, "\x80\x80z", "?z", false}),
    [](const ::testing::TestParamInfo<LenientCase>& info) { return std::string(info.param.name); });

TEST(CodePage932, NullTextIsEmpty)
{
    EXPECT_EQ("", CoreAnsiToUtf8(nullptr));
    EXPECT_EQ("", CoreUtf8ToAnsi(nullptr));
    std::string out = "left over";
    EXPECT_TRUE(CoreAnsiToUtf8Strict(nullptr, &out));
    EXPECT_EQ("", out);
}
