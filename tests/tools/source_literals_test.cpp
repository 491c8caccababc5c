// Re-encoding the narrow literals of a source, as the web build does for a
// compiler without an execution character set of code page 932.
#include "source_literals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Reencoded {
    const char* name;
    const char* source;
    const char* expected;
};

class SourceLiterals : public ::testing::TestWithParam<Reencoded> {};

TEST_P(SourceLiterals, ReencodeOnlyNarrowLiterals)
{
    std::string out;
    int line = 0;
    std::string error;
    ASSERT_TRUE(ReencodeLiterals(GetParam().source, &out, &line, &error)) << "line " << line << ": " << error;
    EXPECT_EQ(std::string(GetParam().expected), out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceLiterals,
    ::testing::Values(
        Reencoded{"StringLiteral", "f(\"セーブ完了\");", "f(\"\x83\x5A\x81\x5B\x83\x75\x8A\xAE\x97\xB9\");"},
        Reencoded{"HalfWidthKana", "\"ﾋﾟｸﾏ\"", "\"\xCB\xDF\xB8\xCF\""},
        Reencoded{"EscapesAndEmbeddedNulsKept", "\"全て\\0*.*\\0\\x83\\\"\"",
                  "\"\x91\x53\x82\xC4\\0*.*\\0\\x83\\\"\""},
        Reencoded{"CharacterLiteral", "char c = 'あ';", "char c = '\x82\xA0';"},
        Reencoded{"CommentsStayUtf8", "// 開く\n/* 終了 */ x", "// 開く\n/* 終了 */ x"},
        Reencoded{"QuoteInsideACommentOpensNothing", "// don't\n\"い\"", "// don't\n\"\x82\xA2\""},
        Reencoded{"WideAndUnicodeLiteralsStay", "u8\"あ\" u\"あ\" U\"あ\" L\"あ\" L'あ'",
                  "u8\"あ\" u\"あ\" U\"あ\" L\"あ\" L'あ'"},
        Reencoded{"RawLiteralCanCarryATrailBackslash", "R\"x(ソ\")x\"", "R\"x(\x83\x5C\")x\""},
        Reencoded{"WideRawLiteralStays", "u8R\"(あ)\"", "u8R\"(あ)\""},
        Reencoded{"DigitSeparatorIsNoLiteral", "int n = 1'000; \"あ\"", "int n = 1'000; \"\x82\xA0\""},
        Reencoded{"MacroNameBeforeALiteral", "TEXT\"あ\"", "TEXT\"\x82\xA0\""},
        Reencoded{"LineContinuedComment", "// a \\\n\"not a literal\n\"あ\"", "// a \\\n\"not a literal\n\"\x82\xA0\""}),
    [](const ::testing::TestParamInfo<Reencoded>& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    const char* source;
    int line;
    const char* reason;  // a part of the reason given
};

class RefusedLiterals : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLiterals, StopWithTheLineAndTheReason)
{
    std::string out;
    int line = 0;
    std::string error;
    EXPECT_FALSE(ReencodeLiterals(GetParam().source, &out, &line, &error));
    EXPECT_EQ(GetParam().line, line);
    EXPECT_NE(std::string::npos, error.find(GetParam().reason)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLiterals,
    ::testing::Values(
        Refused{"TrailByteBackslashInAString", "x\n\"ソ\"", 2, "\\x83\\x5C"},
        Refused{"TrailByteBackslashInACharacter", "'表'", 1, "0x5C"},
        Refused{"CharacterOutsideTheCodePage", "\n\n\"\xF0\x9F\x98\x80\"", 3, "no code page 932 encoding"},
        Refused{"UnclosedLiteral", "\"abc\nx", 1, "not closed"},
        Refused{"UnclosedComment", "/* abc", 1, "not closed"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
