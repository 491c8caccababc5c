// wsprintfA: the conversions, flags and widths it supports, and its
// 1024-byte limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The call is stored as a function because each case passes arguments of its own number and types,
// which a table of plain values could not hold for a variadic call.
struct FormatCase {
    const char* name;
    const char* expected;
    std::function<int(char*)> format;
};

// Some results follow from rules that are easy to miss. %hd keeps the low 16 bits and reads them
// as signed, so 0xFFFF prints -1. The sign counts towards the width and goes before the zeros, so
// -42 in %05d is -0042. With both - and 0 the padding is blanks on the right. Precision sets a
// minimum of digits for a number but a maximum of characters for a string, and a lone % at the end
// is printed as it is.
const FormatCase kCases[] = {
    {"TwoWideOneDigit", " 5", [](char* b) { return wsprintfA(b, "%2d", 5); }},
    {"TwoWideTwoDigits", "16", [](char* b) { return wsprintfA(b, "%2d", 16); }},
    {"WidthNeverCuts", "12345", [](char* b) { return wsprintfA(b, "%2d", 12345); }},
    {"Negative", "-42", [](char* b) { return wsprintfA(b, "%d", -42); }},
    {"Zero", "0", [](char* b) { return wsprintfA(b, "%d", 0); }},
    {"MostNegative", "-2147483648", [](char* b) { return wsprintfA(b, "%d", INT_MIN); }},
    {"I", "7", [](char* b) { return wsprintfA(b, "%i", 7); }},
    {"Unsigned", "4294967295", [](char* b) { return wsprintfA(b, "%u", 0xFFFFFFFFu); }},
    {"LongPrefix", "-3 9", [](char* b) { return wsprintfA(b, "%ld %lu", -3L, 9UL); }},
    {"ShortPrefix", "-1", [](char* b) { return wsprintfA(b, "%hd", 0xFFFF); }},
    {"HexLower", "ff1a", [](char* b) { return wsprintfA(b, "%x", 0xFF1A); }},
    {"HexUpper", "FF1A", [](char* b) { return wsprintfA(b, "%X", 0xFF1A); }},
    {"ZeroPadded", "00042", [](char* b) { return wsprintfA(b, "%05d", 42); }},
    {"ZeroPaddedNegative", "-0042", [](char* b) { return wsprintfA(b, "%05d", -42); }},
    {"ZeroPaddedHex", "0000beef", [](char* b) { return wsprintfA(b, "%08x", 0xBEEF); }},
    {"LeftJustified", "[42   ]", [](char* b) { return wsprintfA(b, "[%-5d]", 42); }},
    {"LeftBeatsZero", "[-42  ]", [](char* b) { return wsprintfA(b, "[%-05d]", -42); }},
    {"Precision", "007", [](char* b) { return wsprintfA(b, "%.3d", 7); }},
    {"Character", "A", [](char* b) { return wsprintfA(b, "%c", 65); }},
    {"CharacterPadded", "  P|", [](char* b) { return wsprintfA(b, "%3c|", 'P'); }},
    {"String", "abc", [](char* b) { return wsprintfA(b, "%s", "abc"); }},
    {"StringRightAligned", "   ab", [](char* b) { return wsprintfA(b, "%5s", "ab"); }},
    {"StringLeftAligned", "ab   |", [](char* b) { return wsprintfA(b, "%-5s|", "ab"); }},
    {"StringPrecision", "ab", [](char* b) { return wsprintfA(b, "%.2s", "abcdef"); }},
    {"NullString", "(null)", [](char* b) { return wsprintfA(b, "%s", static_cast<const char*>(nullptr)); }},
    {"Percent", "100%", [](char* b) { return wsprintfA(b, "%d%%", 100); }},
    {"TrailingPercent", "x%", [](char* b) { return wsprintfA(b, "x%"); }},
    {"Mixed", "B7: 3/ 4 ok", [](char* b) { return wsprintfA(b, "%c%d: %d/%2d %s", 'B', 7, 3, 4, "ok"); }},
    {"NoConversions", "plain text", [](char* b) { return wsprintfA(b, "plain text"); }},
    {"Empty", "", [](char* b) { return wsprintfA(b, ""); }},
    {"Cp932BytesPassThrough", "\x83\x65\x83\x58\x83\x67",
     [](char* b) { return wsprintfA(b, "%s", "\x83\x65\x83\x58\x83\x67"); }},
};

// googletest finds this by argument lookup and prints the case's name in failure messages instead
// of the raw bytes of the structure.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class WsprintfA : public ::testing::TestWithParam<FormatCase> {};

// The buffer is filled with '#' first, so a missing terminator shows up as extra characters
// instead of being hidden by a zero that happened to be there. The expected text and its null must
// fit in 64 bytes.
TEST_P(WsprintfA, FormatsAndReturnsTheLengthWritten)
{
    const FormatCase& c = GetParam();
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    const int length = c.format(buffer);
    EXPECT_EQ(std::string(c.expected), std::string(buffer));
    // The returned length leaves out the terminating null; the empty format gives 0.
    EXPECT_EQ(int(std::strlen(c.expected)), length);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WsprintfA, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Output stops at 1023 characters and the terminating null, the real call's
// 1024-byte buffer.
TEST(WsprintfALimit, NeverWritesMoreThan1024Bytes)
{
    const std::string longText(3000, 'x');
    // Twice the limit, so that an overrun lands inside the string and shows as a changed '#'.
    std::string buffer(2048, '#');
    const int length = wsprintfA(&buffer[0], "ab%s%d", longText.c_str(), 5);
    EXPECT_EQ(1023, length);
    // The two letters of "ab" leave room for 1021 of the 3000 x's. The text is cut in the middle
    // of %s, and the 5 never appears.
    EXPECT_EQ("ab" + std::string(1021, 'x'), buffer.substr(0, 1023));
    EXPECT_EQ('\0', buffer[1023]);
    EXPECT_EQ(std::string(2048 - 1024, '#'), buffer.substr(1024));
}

// Here the padding, not an argument's text, passes the limit: the field alone asks for 5000
// characters. The result is 1023, the length written and not the length wanted.
TEST(WsprintfALimit, AHugeWidthIsCutAtTheLimitToo)
{
    std::string buffer(2048, '#');
    EXPECT_EQ(1023, wsprintfA(&buffer[0], "%5000d", 1));
    EXPECT_EQ('\0', buffer[1023]);
    EXPECT_EQ('#', buffer[1024]);
}

}  // namespace
