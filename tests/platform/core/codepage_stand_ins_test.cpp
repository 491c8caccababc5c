// The stand-ins core hands the program for what code page 932 cannot carry
// in a name, each table fresh: which part of a name needs one, which code
// point becomes one, how a name that really holds the user-defined range is
// told from them, and what happens when the range runs out.
#include "codepage.h"
#include "codepage_stand_ins.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The UTF-8 of U+E000 + `index`, as the program's text decodes.
std::string RangeCharacter(size_t index)
{
    std::string utf8;
    AppendUtf8(uint32_t(kStandInFirst + index), &utf8);
    return utf8;
}

// The code page 932 bytes of U+E000 + `index`: F040 onwards, 188 a lead byte.
std::string RangeBytes(size_t index)
{
    const size_t trail = index % 188;
    return {char(0xF0 + index / 188), char(trail < 0x3F ? 0x40 + trail : 0x80 + trail - 0x3F)};
}

// What the program gets for `utf8` from `table`; "(refused)" when nothing.
std::string Encode(CoreStandIns* table, const std::string& utf8)
{
    std::string ansi;
    return CoreStandInsEncode(table, utf8, true, &ansi) ? ansi : "(refused)";
}

// What the program's `ansi` names on the file system, or shows on the screen.
std::string Decode(CoreStandIns* table, const std::string& ansi, bool shown = false)
{
    std::string utf8;
    EXPECT_TRUE(CoreAnsiToUtf8Strict(ansi.c_str(), &utf8));
    CoreStandInsDecode(table, &utf8, shown);
    return utf8;
}

// CJK characters of the supplementary plane, which code page 932 lacks: as
// many distinct ones as a test needs.
std::string Uncarried(size_t index)
{
    std::string utf8;
    AppendUtf8(uint32_t(0x20000 + index), &utf8);
    return utf8;
}

struct NameCase {
    const char* name;
    const char* utf8;    // the name on the file system
    const char* ansi;    // what the program gets, in a fresh table
    const char* shown;   // what the screen shows of the program's name
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class StandInNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(StandInNames, LeadBackToTheRealNameAndShowIt)
{
    const NameCase& c = GetParam();
    CoreStandIns table;
    const std::string ansi = Encode(&table, c.utf8);
    EXPECT_EQ(std::string(c.ansi), ansi);
    EXPECT_EQ(std::string(c.utf8), Decode(&table, ansi));
    EXPECT_EQ(std::string(c.shown), Decode(&table, ansi, true));
    // Handing the name over again gives the program the same bytes.
    EXPECT_EQ(ansi, Encode(&table, c.utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Names, StandInNames,
    ::testing::Values(
        NameCase{"CarriedNameIsItsCodePageForm", "/home/絵/a.s", "/home/\x8A\x47/a.s", "/home/絵/a.s"},
        // One stand-in for each character the code page lacks, the same one
        // each time the character comes again.
        NameCase{"AccentedLetters", "/home/josé/ü/é.s", "/home/jos\xF0\x40/\xF0\x41/\xF0\x40.s", "/home/josé/ü/é.s"},
        NameCase{"Emoji", "ねこ😀.s", "\x82\xCB\x82\xB1\xF0\x40.s", "ねこ😀.s"},
        // The yen sign's code page form is the separator's byte; a language
        // tag has none at all.
        NameCase{"YenSign", "¥100", "\xF0\x40" "100", "¥100"},
        NameCase{"LanguageTag", "a\xF3\xA0\x81\x81" "b", "a\xF0\x40" "b", "a\xF3\xA0\x81\x81" "b"},
        // What the file calls read as a separator or a wildcard.
        NameCase{"BackslashAndWildcardsInAName", "/tmp/a\\b?*", "/tmp/a\xF0\x40" "b\xF0\x41\xF0\x42", "/tmp/a\\b?*"},
        // A byte that is no UTF-8 names the same file; the screen shows the
        // replacement character, as the toolkits do.
        NameCase{"ByteThatIsNoUtf8", "/tmp/\xFF.s", "/tmp/\xF0\x40.s", "/tmp/\xEF\xBF\xBD.s"},
        NameCase{"CutOffSequence", "a\xE7\xB5", "a\xF0\x40\xF0\x41", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        // A name that really holds the range keeps it: the stand-in for "é"
        // is taken from the code points the name leaves free.
        NameCase{"RealUserDefinedCharacterBesideOneTheCodePageLacks", "é\xEE\x80\x80", "\xF0\x41\xF0\x40",
                 "é\xEE\x80\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// The range is told apart by the table: a code point met as itself stays
// itself, and is never taken as a stand-in afterwards.
TEST(StandIns, CodePointMetAsItselfIsNeverTaken)
{
    CoreStandIns table;
    // The program's own text, or a name handed over before.
    EXPECT_EQ("/x/" + RangeCharacter(0), Decode(&table, "/x/" + RangeBytes(0)));
    EXPECT_EQ(RangeBytes(1), Encode(&table, RangeCharacter(1)));
    EXPECT_EQ(RangeBytes(2) + ".s", Encode(&table, "é.s"));
    EXPECT_EQ("/x/" + RangeCharacter(0), Decode(&table, "/x/" + RangeBytes(0)));
    EXPECT_EQ(RangeCharacter(1), Decode(&table, RangeBytes(1)));
    EXPECT_EQ("é.s", Decode(&table, RangeBytes(2) + ".s"));
}

// A name met after its code point became a stand-in gets a stand-in of its
// own, and both names still lead to their own files.
TEST(StandIns, RealCharacterOfAStandInsCodePointGetsAStandInToo)
{
    CoreStandIns table;
    EXPECT_EQ(RangeBytes(0), Encode(&table, "é"));
    EXPECT_EQ(RangeBytes(1), Encode(&table, RangeCharacter(0)));
    EXPECT_EQ("é", Decode(&table, RangeBytes(0)));
    EXPECT_EQ(RangeCharacter(0), Decode(&table, RangeBytes(1)));
    EXPECT_EQ(RangeCharacter(0), Decode(&table, RangeBytes(1), true));
}

TEST(StandIns, AskingTakesNothing)
{
    CoreStandIns table;
    EXPECT_TRUE(CoreStandInsEncode(&table, "é", false, nullptr));
    EXPECT_TRUE(table.byReal.empty());
    // So the program's F040 is still U+E000 itself.
    EXPECT_EQ(RangeCharacter(0), Decode(&table, RangeBytes(0)));
}

// 1880 code points in all. Once every one is taken, a name that needs a new
// stand-in is refused, whether asked or handed over, and takes nothing; the
// names already handed over keep leading to their files.
TEST(StandIns, NameThatNeedsOneMoreThanIsLeftIsRefused)
{
    CoreStandIns table;
    for (size_t i = 0; i + 1 < kStandInCount; ++i)
        ASSERT_EQ(RangeBytes(i), Encode(&table, Uncarried(i))) << "character " << i;
    // One is left: a name that needs two takes neither.
    const std::string two = Uncarried(kStandInCount) + Uncarried(kStandInCount + 1);
    EXPECT_FALSE(CoreStandInsEncode(&table, two, false, nullptr));
    EXPECT_EQ("(refused)", Encode(&table, two));
    EXPECT_EQ(RangeBytes(kStandInCount - 1), Encode(&table, Uncarried(kStandInCount + 1)));

    EXPECT_FALSE(CoreStandInsEncode(&table, Uncarried(kStandInCount), false, nullptr));
    EXPECT_EQ("(refused)", Encode(&table, "/tmp/" + Uncarried(kStandInCount)));
    // A real character of the range now needs a stand-in, and none is left.
    EXPECT_EQ("(refused)", Encode(&table, RangeCharacter(5)));
    EXPECT_EQ("/tmp/" + RangeBytes(7) + "/" + RangeBytes(kStandInCount - 1),
              Encode(&table, "/tmp/" + Uncarried(7) + "/" + Uncarried(kStandInCount + 1)));
    EXPECT_EQ(Uncarried(7), Decode(&table, RangeBytes(7)));
    EXPECT_EQ("絵", Decode(&table, Encode(&table, "絵")));
}

// Met as themselves, code points leave fewer to take: the range runs out
// the same way.
TEST(StandIns, CodePointsMetAsThemselvesCountAsTaken)
{
    CoreStandIns table;
    std::string all;
    for (size_t i = 0; i < kStandInCount; ++i)
        all += RangeCharacter(i);
    std::string ansi;
    ASSERT_TRUE(CoreStandInsEncode(&table, all, true, &ansi));
    EXPECT_EQ(all, Decode(&table, ansi));
    EXPECT_EQ("(refused)", Encode(&table, "é"));
}

}  // namespace
