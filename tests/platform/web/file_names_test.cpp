// The names the web page gives the copies of files the user chose: every
// character one that code page 932 holds and gives back unchanged, so that
// the program's ANSI path leads to the copy, with the user's name kept
// wherever it can be.
#include "file_names.h"
#include "host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* name;
    const char* chosen;   // UTF-8
    const char* carried;  // UTF-8
};

const NameCase kNames[] = {
    {"PlainAscii", "picture.s", "picture.s"},
    {"Japanese", "絵のファイル.s", "絵のファイル.s"},
    {"HalfWidthKana", "ｴ.s", "ｴ.s"},
    // Japanese input on Linux and macOS types U+301C, which code page 932
    // gives back as U+FF5E.
    {"WaveDashTypedByJapaneseInput", "絵〜1.s", "絵～1.s"},
    {"LatinLetterWithAMark", "café.s", "cafe.s"},
    {"EmDash", "—.s", "―.s"},
    {"Emoji", "ねこ😀.s", "ねこ_.s"},
    // The yen sign would become the separator byte.
    {"YenSign", "¥100.s", "￥100.s"},
    {"Backslash", "a\\b.s", "a_b.s"},
    {"ControlCharacter", "a\tb.s", "a_b.s"},
    // One mark for each byte that starts no whole character.
    {"CutOffSequence", "a\xE7\xB5.s", "a__.s"},
    {"NothingLeft", "", "_"},
    {"Dot", ".", "_."},
};

class CarriedName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CarriedName, KeepsWhatCodePage932HoldsAndReplacesTheRest)
{
    const NameCase& c = GetParam();
    const std::string carried = WebCarriedName(c.chosen);
    EXPECT_EQ(c.carried, carried);
    // The program's ANSI name is the same file's name again.
    const std::string ansi = CoreUtf8ToAnsi(carried.c_str());
    EXPECT_EQ(carried, CoreAnsiToUtf8(ansi.c_str()));
    EXPECT_EQ(std::string::npos, ansi.find('?'));
    EXPECT_EQ(std::string::npos, ansi.find('/'));
}

INSTANTIATE_TEST_SUITE_P(Names, CarriedName, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
