// The GTK backend's translations that need no display: keys, menu labels,
// open-dialog patterns and the open dialog's refusals.
#include "file_filter.h"
#include "key_codes.h"
#include "menu_text.h"
#include "open_refusal.h"
#include "temp_folder.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <commdlg.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>

namespace {

struct KeyCase {
    unsigned keyval;
    UINT virtualKey;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << "keyval 0x" << std::hex << c.keyval << " -> 0x" << c.virtualKey;
}

class VirtualKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeys, NameTheKeyAsWindowsDoes)
{
    EXPECT_EQ(GetParam().virtualKey, VirtualKeyFromKeyval(GetParam().keyval));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeys,
    ::testing::Values(KeyCase{GDK_KEY_Up, VK_UP}, KeyCase{GDK_KEY_Down, VK_DOWN}, KeyCase{GDK_KEY_Left, VK_LEFT},
                      KeyCase{GDK_KEY_Right, VK_RIGHT}, KeyCase{GDK_KEY_KP_Up, VK_UP},
                      KeyCase{GDK_KEY_KP_Down, VK_DOWN}, KeyCase{GDK_KEY_a, 'A'}, KeyCase{GDK_KEY_A, 'A'},
                      KeyCase{GDK_KEY_z, 'Z'}, KeyCase{GDK_KEY_0, '0'}, KeyCase{GDK_KEY_9, '9'},
                      KeyCase{GDK_KEY_KP_0, 0x60}, KeyCase{GDK_KEY_KP_9, 0x69}, KeyCase{GDK_KEY_F1, VK_F1},
                      KeyCase{GDK_KEY_F4, VK_F4}, KeyCase{GDK_KEY_F10, VK_F10}, KeyCase{GDK_KEY_F24, 0x87},
                      KeyCase{GDK_KEY_Return, VK_RETURN}, KeyCase{GDK_KEY_KP_Enter, VK_RETURN},
                      KeyCase{GDK_KEY_Escape, VK_ESCAPE}, KeyCase{GDK_KEY_Tab, VK_TAB},
                      KeyCase{GDK_KEY_ISO_Left_Tab, VK_TAB}, KeyCase{GDK_KEY_BackSpace, VK_BACK},
                      KeyCase{GDK_KEY_space, VK_SPACE}, KeyCase{GDK_KEY_Alt_L, VK_MENU},
                      KeyCase{GDK_KEY_Alt_R, VK_MENU}, KeyCase{GDK_KEY_Control_L, VK_CONTROL},
                      KeyCase{GDK_KEY_Shift_R, VK_SHIFT}, KeyCase{GDK_KEY_Delete, 0x2E},
                      KeyCase{GDK_KEY_Home, 0x24}, KeyCase{GDK_KEY_Page_Down, 0x22}, KeyCase{GDK_KEY_minus, 0xBD},
                      KeyCase{GDK_KEY_exclam, 0}, KeyCase{GDK_KEY_VoidSymbol, 0}),
    // By GDK's own key names, such as Key_KP_Up and Key_ISO_Left_Tab.
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        return "Key_" + std::string(gdk_keyval_name(info.param.keyval));
    });

struct MnemonicCase {
    const char* name;
    const char* label;
    int mnemonic;
    const char* gtk;
};

void PrintTo(const MnemonicCase& c, std::ostream* out)
{
    *out << '"' << c.label << "\" at " << c.mnemonic;
}

class MnemonicLabels : public ::testing::TestWithParam<MnemonicCase> {};

TEST_P(MnemonicLabels, MarkTheMnemonicAndShowUnderscoresAsThemselves)
{
    EXPECT_EQ(GetParam().gtk, GtkMnemonicLabel(GetParam().label, GetParam().mnemonic));
}

INSTANTIATE_TEST_SUITE_P(
    Labels, MnemonicLabels,
    ::testing::Values(MnemonicCase{"AfterHalfWidthKana", "ﾌｧｲﾙ(F)", int(sizeof("ﾌｧｲﾙ(") - 1), "ﾌｧｲﾙ(_F)"},
                      MnemonicCase{"First", "Open", 0, "_Open"}, MnemonicCase{"Inside", "Exit", 1, "E_xit"},
                      MnemonicCase{"None", "新規作成(N)...", -1, "新規作成(N)..."},
                      MnemonicCase{"UnderscoreDoubled", "snake_case", -1, "snake__case"},
                      MnemonicCase{"OnAnUnderscore", "_under", 0, "___under"},
                      MnemonicCase{"AmpersandAsItIs", "Fill & Stroke", -1, "Fill & Stroke"}),
    [](const ::testing::TestParamInfo<MnemonicCase>& info) { return std::string(info.param.name); });

struct AcceleratorCase {
    const char* name;
    const char* shortcut;
    const char* accelerator;
};

void PrintTo(const AcceleratorCase& c, std::ostream* out)
{
    *out << '"' << c.shortcut << '"';
}

class Accelerators : public ::testing::TestWithParam<AcceleratorCase> {};

TEST_P(Accelerators, NameTheShownShortcutInGtksTerms)
{
    EXPECT_EQ(GetParam().accelerator, GtkAcceleratorText(GetParam().shortcut));
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, Accelerators,
    ::testing::Values(AcceleratorCase{"Ctrl", "Ctrl+N", "<Control>N"}, AcceleratorCase{"AltFunctionKey", "Alt+F4", "<Alt>F4"},
                      AcceleratorCase{"TwoModifiers", "Ctrl+Shift+Z", "<Control><Shift>Z"},
                      AcceleratorCase{"Unknown", "Plus+", ""}, AcceleratorCase{"Empty", "", ""},
                      AcceleratorCase{"ModifierWithoutKey", "Ctrl+", ""},
                      AcceleratorCase{"KeyNameWithASpace", "Ctrl+Page Up", ""}),
    [](const ::testing::TestParamInfo<AcceleratorCase>& info) { return std::string(info.param.name); });

struct PatternCase {
    const char* name;
    const char* windows;
    std::vector<std::string> globs;
};

void PrintTo(const PatternCase& c, std::ostream* out)
{
    *out << '"' << c.windows << '"';
}

class FilterPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FilterPatterns, MatchWhatTheWindowsPatternMatches)
{
    EXPECT_EQ(GetParam().globs, GtkPatternsOf(GetParam().windows));
}

INSTANTIATE_TEST_SUITE_P(Patterns, FilterPatterns,
                         ::testing::Values(PatternCase{"StarDotStar", "*.*", {"*"}}, PatternCase{"Star", "*", {"*"}},
                                           PatternCase{"OneExtension", "*.s", {"*.[sS]"}},
                                           PatternCase{"TwoExtensions", "*.s;*.PXM", {"*.[sS]", "*.[pP][xX][mM]"}},
                                           PatternCase{"SpacesAroundPatterns", " *.s ; *.* ", {"*.[sS]", "*"}},
                                           PatternCase{"BracketsTakenLiterally", "a[1].s", {"[aA][[]1].[sS]"}},
                                           PatternCase{"JapaneseAndLatinName", "絵G*.s", {"絵[gG]*.[sS]"}},
                                           PatternCase{"Empty", "", {}}, PatternCase{"OnlySeparators", ";;", {}}),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

struct RefusalTextCase {
    const char* name;
    HostRefusal refusal;
    const char* path;
    const char* text;
};

void PrintTo(const RefusalTextCase& c, std::ostream* out)
{
    *out << c.name;
}

class OpenRefusalTexts : public ::testing::TestWithParam<RefusalTextCase> {};

TEST_P(OpenRefusalTexts, NameWhatIsMissingInTheSystemsWords)
{
    const std::string text = GtkOpenRefusalText(GetParam().refusal, GetParam().path);
    EXPECT_EQ(GetParam().text, text);
    // GTK shows only UTF-8, whatever bytes the name holds.
    EXPECT_TRUE(g_utf8_validate(text.c_str(), -1, nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, OpenRefusalTexts,
    ::testing::Values(
        RefusalTextCase{"MissingFileByItsName", HostRefusal::NoFile, "/home/user/絵.s",
                        "絵.s\nファイルが見つかりません。\nファイル名を確認して再実行してください。"},
        RefusalTextCase{"MissingFolderByTheWholePath", HostRefusal::NoFolder, "/home/user/none/絵.s",
                        "/home/user/none/絵.s\nパスが存在しません。\nパスを確認して再実行してください。"},
        RefusalTextCase{"NameThatIsNotUtf8", HostRefusal::NoFile, "/tmp/\xFF.s",
                        "\xEF\xBF\xBD.s\nファイルが見つかりません。\nファイル名を確認して再実行してください。"},
        RefusalTextCase{"PathOutsideTheCodePageByTheWholePath", HostRefusal::NotInCodePage, "/home/user/caf\xC3\xA9/pic.s",
                        "/home/user/caf\xC3\xA9/pic.s\nこのプログラムで使えない文字がパスに含まれています。\n"
                        "ファイルやフォルダーの名前を確認してください。"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the open dialog lists for the filter "*.s": the entries of a folder
// of the test's own, made as each case says.
enum class Made { File, Folder, Pipe, LinkToFile, DanglingLink };

struct ListingCase {
    const char* name;
    const char* entry;
    Made made;
    bool listed;
};

void PrintTo(const ListingCase& c, std::ostream* out)
{
    *out << c.name;
}

class FilterListing : public ::testing::TestWithParam<ListingCase> {
protected:
    TempFolder m_folder{"filter"};
};

TEST_P(FilterListing, OffersRegularFilesWhoseNameMatchesOnly)
{
    const std::string path = m_folder / GetParam().entry;
    switch (GetParam().made) {
    case Made::File:
        ASSERT_TRUE(std::ofstream(path).good());
        break;
    case Made::Folder:
        ASSERT_EQ(0, mkdir(path.c_str(), 0755));
        break;
    case Made::Pipe:
        ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
        break;
    case Made::LinkToFile:
        ASSERT_TRUE(std::ofstream(m_folder / "target").good());
        ASSERT_EQ(0, symlink("target", path.c_str()));
        break;
    case Made::DanglingLink:
        ASSERT_EQ(0, symlink("gone", path.c_str()));
        break;
    }
    EXPECT_EQ(GetParam().listed, GtkFilterLists(GtkPatternsOf("*.s"), path.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Entries, FilterListing,
                         ::testing::Values(ListingCase{"MatchingFile", "cat.s", Made::File, true},
                                           ListingCase{"MatchingFileInTheOtherCase", "CAT.S", Made::File, true},
                                           ListingCase{"JapaneseName", "\xE7\xB5\xB5.s", Made::File, true},
                                           ListingCase{"OtherFile", "cat.png", Made::File, false},
                                           ListingCase{"NamedPipe", "pipe.s", Made::Pipe, false},
                                           ListingCase{"FolderWithAMatchingName", "folder.s", Made::Folder, false},
                                           ListingCase{"LinkToAFile", "link.s", Made::LinkToFile, true},
                                           ListingCase{"DanglingLink", "gone.s", Made::DanglingLink, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilterListings, TakeEveryPatternOfThePair)
{
    TempFolder folder("filter");
    const std::string path = folder / "cat.pxm";
    ASSERT_TRUE(std::ofstream(path).good());
    EXPECT_TRUE(GtkFilterLists(GtkPatternsOf("*.s;*.pxm"), path.c_str()));
    EXPECT_FALSE(GtkFilterLists(GtkPatternsOf("*.s"), path.c_str()));
    EXPECT_TRUE(GtkFilterLists(GtkPatternsOf("*.*"), path.c_str()));
}

}  // namespace
