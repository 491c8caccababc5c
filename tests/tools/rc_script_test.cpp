// Reading resource scripts: what the menu and icon statements become, and
// the refusal of everything the reader cannot serve faithfully.

#include "rc_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kPragma = "#pragma code_page(65001)\n";

RcScript Parse(const std::string& text)
{
    RcScript script;
    std::string error;
    EXPECT_TRUE(ParseRcScript(text, "test.rc", &script, &error)) << error;
    return script;
}

TEST(RcScript, LaysOutNestedPopupsWithTheirEntriesAfterThemAndEndMarks)
{
    const RcScript script = Parse(kPragma +
                                  "7 MENU\n"
                                  "BEGIN\n"
                                  "  POPUP \"A\"\n"
                                  "  BEGIN\n"
                                  "    POPUP \"B\", GRAYED\n"
                                  "    BEGIN\n"
                                  "      MENUITEM \"b1\", 11\n"
                                  "      MENUITEM \"b2\", 12 GRAYED\n"
                                  "    END\n"
                                  "    MENUITEM SEPARATOR\n"
                                  "  END\n"
                                  "  POPUP \"C\" { MENUITEM \"c1\", 0x15, INACTIVE }\n"
                                  "END\n");
    ASSERT_EQ(1u, script.menus.size());
    const RcMenu& menu = script.menus[0];
    EXPECT_EQ(7u, menu.id);
    struct {
        const char* text;
        unsigned id;
        unsigned flags;
        int line;
    } expected[] = {
        {"A", 0, kMenuPopup, 4},
        {"B", 0, kMenuPopup | kMenuGrayed, 6},
        {"b1", 11, 0, 8},
        {"b2", 12, kMenuGrayed | kMenuEnd, 9},
        {"", 0, kMenuSeparator | kMenuEnd, 11},
        {"C", 0, kMenuPopup | kMenuEnd, 13},
        {"c1", 0x15, kMenuDisabled | kMenuEnd, 13},
    };
    ASSERT_EQ(std::size(expected), menu.items.size());
    for (size_t i = 0; i < menu.items.size(); ++i) {
        EXPECT_EQ(expected[i].text, menu.items[i].text) << "entry " << i;
        EXPECT_EQ(expected[i].id, menu.items[i].id) << "entry " << i;
        EXPECT_EQ(expected[i].flags, menu.items[i].flags) << "entry " << i;
        EXPECT_EQ(expected[i].line, menu.items[i].line) << "entry " << i;
    }
}

struct TextCase {
    const char* name;
    const char* written;   // as in the script, between the quotes
    const char* expected;  // the text it stands for
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << '"' << c.written << '"';
}

class RcText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RcText, ResolvesEscapesAndKeepsTheRest)
{
    const RcScript script =
        Parse(kPragma + "1 MENU BEGIN MENUITEM \"" + GetParam().written + "\", 1 END\n");
    ASSERT_EQ(1u, script.menus.size());
    ASSERT_EQ(1u, script.menus[0].items.size());
    EXPECT_EQ(std::string(GetParam().expected), script.menus[0].items[0].text);
}

INSTANTIATE_TEST_SUITE_P(Escapes, RcText,
                         ::testing::Values(TextCase{"TabEscape", "Open\\tCtrl+O", "Open\tCtrl+O"},
                                           TextCase{"BackslashEscape", "a\\\\b", "a\\b"},
                                           TextCase{"EscapedQuotes", "say \\\"hi\\\"", "say \"hi\""},
                                           TextCase{"DoubledQuotes", "say \"\"hi\"\"", "say \"hi\""},
                                           TextCase{"AlertEscape", "Help\\aF1", "Help\bF1"},
                                           TextCase{"AmpersandKept", "&File", "&File"},
                                           TextCase{"JapaneseWithTabEscape", "終了(&X)\\tAlt+F4", "終了(&X)\tAlt+F4"},
                                           TextCase{"CommentMarksKept", "// not a comment /* either */",
                                                    "// not a comment /* either */"}),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(RcScript, GivesEachResourceTheLanguageInForceWhereItIsWritten)
{
    const RcScript script = Parse(kPragma +
                                  "1 ICON \"a.ico\"\n"
                                  "LANGUAGE 0x11, 0x01\n"
                                  "2 ICON DISCARDABLE \"b.ico\"\n"
                                  "3 MENU BEGIN MENUITEM \"x\", 1 END\n"
                                  "4 MENU LANGUAGE 7, 1 BEGIN MENUITEM \"x\", 1 END\n"
                                  "5 MENU BEGIN MENUITEM \"x\", 1 END\n");
    ASSERT_EQ(2u, script.icons.size());
    EXPECT_EQ(kDefaultLanguage, script.icons[0].language);
    EXPECT_EQ(0x0411u, script.icons[1].language);
    EXPECT_EQ("b.ico", script.icons[1].file);
    EXPECT_EQ(4, script.icons[1].line);
    ASSERT_EQ(3u, script.menus.size());
    EXPECT_EQ(0x0411u, script.menus[0].language);
    EXPECT_EQ(0x0407u, script.menus[1].language);
    EXPECT_EQ(0x0411u, script.menus[2].language);
}

TEST(RcScript, SkipsCommentsAndCountsTheirLines)
{
    const RcScript script = Parse("// one\n/* two\nthree */\n" + kPragma +
                                  "1 MENU // five\nBEGIN /* six */\n  MENUITEM \"x\", 1\nEND\n");
    ASSERT_EQ(1u, script.menus.size());
    EXPECT_EQ(7, script.menus[0].items[0].line);
}

struct MalformedCase {
    const char* name;
    std::string script;
    const char* message;  // what the error must say, after "test.rc:"
};

void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RcMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RcMalformed, IsRefusedWithTheLineAndTheReason)
{
    RcScript script;
    std::string error;
    EXPECT_FALSE(ParseRcScript(GetParam().script, "test.rc", &script, &error));
    EXPECT_NE(std::string::npos, error.find(std::string("test.rc:") + GetParam().message)) << error;
}

const std::string kMenuStart = kPragma + "1 MENU\nBEGIN\n";  // line 4 follows

INSTANTIATE_TEST_SUITE_P(
    Scripts, RcMalformed,
    ::testing::Values(
        MalformedCase{"NoCodePage", "1 MENU BEGIN MENUITEM \"x\", 1 END\n", "1: a text comes before #pragma"},
        MalformedCase{"OtherCodePage", "#pragma code_page(932)\n", "1: the texts must be UTF-8"},
        MalformedCase{"Include", kPragma + "#include \"resource.h\"\n", "2: the directive \"#include"},
        MalformedCase{"MissingEnd", kMenuStart + "  MENUITEM \"x\", 1\n", "5: the menu begun on line 3 has no END"},
        MalformedCase{"MissingEndOfPopup", kMenuStart + "  POPUP \"p\"\n  BEGIN\n    MENUITEM \"x\", 1\nEND\n",
                      "8: the menu begun on line 3 has no END"},
        MalformedCase{"EmptyPopup", kMenuStart + "  POPUP \"p\"\n  BEGIN\n  END\nEND\n",
                      "6: the popup begun on line 5 has no entries"},
        MalformedCase{"EmptyMenu", kMenuStart + "END\n", "4: the menu begun on line 3 has no entries"},
        MalformedCase{"MissingComma", kMenuStart + "  MENUITEM \"x\" 1\nEND\n", "4: expected ',' and the item's"},
        MalformedCase{"MissingId", kMenuStart + "  MENUITEM \"x\",\nEND\n", "5: expected a command id, found 'END'"},
        MalformedCase{"IdTooLarge", kMenuStart + "  MENUITEM \"x\", 65536\nEND\n", "4: a command id 65536 is out"},
        MalformedCase{"SymbolicId", kMenuStart + "  MENUITEM \"x\", IDM_EXIT\nEND\n",
                      "4: expected a command id, found 'IDM_EXIT'"},
        MalformedCase{"UnknownOption", kMenuStart + "  MENUITEM \"x\", 1, BOLD\nEND\n",
                      "4: expected an option after ','"},
        MalformedCase{"UnsupportedOption", kMenuStart + "  MENUITEM \"x\", 1, CHECKED\nEND\n",
                      "4: the option CHECKED is not supported"},
        MalformedCase{"PopupWithId", kMenuStart + "  POPUP \"p\", 5\n  BEGIN\n    MENUITEM \"x\", 1\n  END\nEND\n",
                      "4: expected an option after ',', found the number 5"},
        MalformedCase{"UnterminatedText", kMenuStart + "  MENUITEM \"x, 1\nEND\n", "4: unterminated text"},
        MalformedCase{"UnknownEscape", kMenuStart + "  MENUITEM \"a\\x41\", 1\nEND\n",
                      "4: the escape \\x is not supported"},
        MalformedCase{"UnterminatedComment", kPragma + "/* never\nclosed\n", "2: unterminated /* comment"},
        MalformedCase{"OtherResourceType", kPragma + "1 DIALOG 0, 0, 10, 10\n", "2: the resource type DIALOG"},
        MalformedCase{"StringTable", kPragma + "STRINGTABLE\nBEGIN\nEND\n",
                      "2: expected a resource or LANGUAGE, found 'STRINGTABLE'"},
        MalformedCase{"NamedResource", kPragma + "APP ICON \"a.ico\"\n",
                      "2: expected a resource or LANGUAGE, found 'APP'"},
        MalformedCase{"ResourceIdZero", kPragma + "0 ICON \"a.ico\"\n", "2: the resource id 0 is out of range"},
        MalformedCase{"IconWithoutFile", kPragma + "1 ICON\n", "3: expected the icon's file name"},
        MalformedCase{"DuplicateMenu", kMenuStart + "  MENUITEM \"x\", 1\nEND\n1 MENU BEGIN MENUITEM \"y\", 2 END\n",
                      "6: menu 1 is defined twice"},
        MalformedCase{"DuplicateIcon", kPragma + "1 ICON \"a.ico\"\n1 ICON \"b.ico\"\n", "3: icon 1 is defined twice"},
        MalformedCase{"LanguageWithoutSublanguage", kPragma + "LANGUAGE 0x11\n1 ICON \"a.ico\"\n",
                      "3: expected ',' after the primary language"},
        MalformedCase{"SublanguageTooLarge", kPragma + "LANGUAGE 0x11, 0x40\n", "2: a sublanguage 64 is out"},
        MalformedCase{"StrayCharacter", kPragma + "1 ICON \"a.ico\" ;\n", "2: unexpected character ';'"},
        MalformedCase{"HexWithoutDigits", kPragma + "0x ICON \"a.ico\"\n", "2: a hexadecimal number has no digits"},
        MalformedCase{"NumberRunningIntoWord", kPragma + "12AB ICON \"a.ico\"\n",
                      "2: unexpected character 'A' in a number"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

} // namespace
