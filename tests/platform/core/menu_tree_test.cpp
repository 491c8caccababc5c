// What core hands a backend to show: the menu parsed once from the
// resource's flat layout into a tree with its texts split into label,
// mnemonic and shortcut, the state of a command in it, and the icon decoded
// at the sizes a backend asks for.
#include "core/menu_tree.h"
#include "core/resources.h"

#include "ico_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// ---- Menu texts ----

struct TextCase {
    const char* name;
    const char* text;  // UTF-8
    const char* label;
    // Byte offset in the UTF-8 label, counted after the ampersands are taken out, or -1 if no
    // letter is marked.
    int mnemonic;
    const char* shortcut;
};

class MenuTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(MenuTexts, SplitIntoLabelMnemonicAndShortcut)
{
    const TextCase& c = GetParam();
    HostMenuItem item;
    CoreParseMenuText(c.text, &item);
    EXPECT_EQ(c.label, item.label);
    EXPECT_EQ(c.mnemonic, item.mnemonic);
    EXPECT_EQ(c.shortcut, item.shortcut);
}

// The offsets come from sizeof less the closing zero: four half-width kana of three bytes each and
// a bracket put the F at 13. In "a&&&b" the first two ampersands become one at offset 1, and the
// third marks the b at offset 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, MenuTexts,
    ::testing::Values(
        TextCase{"MnemonicAfterHalfWidthKana", "ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ(F)", int(sizeof("ﾌｧｲﾙ(") - 1), ""},
        TextCase{"MnemonicAndShortcut", "開く(&O)...\tCtrl+O", "開く(O)...", int(sizeof("開く(") - 1), "Ctrl+O"},
        TextCase{"ShortcutWithoutMnemonic", "新規作成(N)...\tCtrl+N", "新規作成(N)...", -1, "Ctrl+N"},
        TextCase{"MnemonicFirst", "&Open", "Open", 0, ""},
        TextCase{"MultiByteMnemonic", "&開く", "開く", 0, ""},
        TextCase{"DoubledAmpersandIsOne", "Fill && Stroke", "Fill & Stroke", -1, ""},
        TextCase{"DoubledAmpersandThenAMark", "a&&&b", "a&b", 2, ""},
        TextCase{"MarkThenDoubledAmpersand", "&a&&b", "a&b", 0, ""},
        TextCase{"OnlyTheFirstMarkCounts", "&First &Second", "First Second", 0, ""},
        TextCase{"LoneAmpersandAtTheEndIsDropped", "Trailing&", "Trailing", -1, ""},
        TextCase{"AmpersandsInTheShortcutStay", "Item\tA&&B", "Item", -1, "A&&B"},
        TextCase{"OnlyTheFirstTabSplits", "Item\tCtrl+\tX", "Item", -1, "Ctrl+\tX"},
        TextCase{"EmptyShortcut", "Empty\t", "Empty", -1, ""},
        TextCase{"PlainText", "なし", "なし", -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The tree ----

const ResourceMenuItem kLayout[] = {
    {"&File", 0, MF_POPUP},
    {"&New\tCtrl+N", 1, 0},
    {nullptr, 0, MF_SEPARATOR},
    {"", 0, 0},  // no text and no popup: a separator as well
    {"&Recent", 0, MF_POPUP | MF_GRAYED},
    {"None", 2, MF_GRAYED | MF_END},
    {"Dis&abled", 5, MF_DISABLED},
    {"E&xit", 3, MF_END},
    {"&Help", 0, MF_POPUP | MF_END},
    {"&About", 4, MF_END},
};

TEST(MenuTree, FollowsTheLayoutsPopupsAndEnds)
{
    // MF_END closes the level it stands on. "None" ends Recent and the list goes on in File,
    // "E&xit" ends File, and Help carries MF_END as the last entry of the bar although its own
    // items still follow it.
    const std::vector<HostMenuItem> bar = CoreMenuTree(ResourceMenuItems{kLayout, int(std::size(kLayout))});
    // The sizes are asserted before the entries are indexed, as a wrong tree would otherwise be
    // read past its end.
    ASSERT_EQ(2u, bar.size());
    EXPECT_EQ(HostMenuItem::Popup, bar[0].kind);
    EXPECT_EQ("File", bar[0].label);
    EXPECT_EQ(0, bar[0].mnemonic);
    EXPECT_EQ(HostMenuItem::Popup, bar[1].kind);
    EXPECT_EQ("Help", bar[1].label);

    const std::vector<HostMenuItem>& file = bar[0].items;
    ASSERT_EQ(6u, file.size());
    EXPECT_EQ(HostMenuItem::Command, file[0].kind);
    EXPECT_EQ("New", file[0].label);
    EXPECT_EQ("Ctrl+N", file[0].shortcut);
    EXPECT_EQ(1u, file[0].id);
    EXPECT_TRUE(file[0].enabled);
    // Two separators in a row, one from its flag and one from an empty text that opens no popup.
    // Both keep their place in the list, so the indices below match the layout.
    EXPECT_EQ(HostMenuItem::Separator, file[1].kind);
    EXPECT_EQ(HostMenuItem::Separator, file[2].kind);
    EXPECT_EQ(HostMenuItem::Popup, file[3].kind);
    // A grayed popup still gets its items, and only its own state says that it cannot be opened.
    EXPECT_FALSE(file[3].enabled);
    ASSERT_EQ(1u, file[3].items.size());
    EXPECT_EQ(2u, file[3].items[0].id);
    EXPECT_FALSE(file[3].items[0].enabled);
    EXPECT_FALSE(file[4].enabled);  // disabled counts as grayed
    EXPECT_EQ(3u, file[5].id);
    EXPECT_EQ("Exit", file[5].label);
    EXPECT_EQ(1, file[5].mnemonic);

    ASSERT_EQ(1u, bar[1].items.size());
    EXPECT_EQ(4u, bar[1].items[0].id);
}

TEST(MenuTree, ConvertsTheProgramsTextsToUtf8)
{
    ASSERT_LT(0, g_resourceMenuCount);
    const std::vector<HostMenuItem> bar = CoreMenuTree(g_resourceMenus[0].menu);
    ASSERT_EQ(2u, bar.size());
    EXPECT_EQ("ﾌｧｲﾙ(F)", bar[0].label);
    // Stops the test if no letter was marked, since -1 would index outside the label on the next
    // line.
    ASSERT_GE(bar[0].mnemonic, 0);
    // Shows that the offset counts bytes: F is the sixth character, but index 5 would fall inside
    // the second kana.
    EXPECT_EQ('F', bar[0].label[bar[0].mnemonic]);
    EXPECT_EQ("ﾍﾙﾌﾟ(H)", bar[1].label);
}

struct StateCase {
    const char* name;
    UINT id;
    CoreMenuCommand state;
};

class CommandStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(CommandStates, AreEnabledOnlyWithEveryPopupAboveEnabled)
{
    // Built anew for each case and not const, because the next step changes an item in it.
    std::vector<HostMenuItem> bar = CoreMenuTree(ResourceMenuItems{kLayout, int(std::size(kLayout))});
    // An enabled item inside the grayed popup.
    bar[0].items[3].items[0].enabled = true;
    // For id 2 the item itself is now enabled, so Grayed can only come from the Recent popup above
    // it. Id 5 is grayed by its own flag, and 99 is not in the layout.
    EXPECT_EQ(GetParam().state, CoreFindMenuCommand(bar, GetParam().id));
}

// The popups and separators of the layout have id 0, so a search that compared ids alone would
// find one of them for 0.
INSTANTIATE_TEST_SUITE_P(States, CommandStates,
                         ::testing::Values(StateCase{"Enabled", 1, CoreMenuCommand::Enabled},
                                           StateCase{"InTheSecondPopup", 4, CoreMenuCommand::Enabled},
                                           StateCase{"EnabledInAGrayedPopup", 2, CoreMenuCommand::Grayed},
                                           StateCase{"Disabled", 5, CoreMenuCommand::Grayed},
                                           StateCase{"Missing", 99, CoreMenuCommand::Missing},
                                           // Popups and separators carry no command.
                                           StateCase{"ZeroIsNoCommand", 0, CoreMenuCommand::Missing}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The icon ----

const HostIcon* ProgramIcon()
{
    // Returns a pointer into the resource table, which the caller must not free, or null if no
    // group has this id.
    for (int i = 0; i < g_resourceIconGroupCount; ++i) {
        if (g_resourceIconGroups[i].id == 101)
            return &g_resourceIconGroups[i].icon;
    }
    return nullptr;
}

// The program's icon holds 32 by 32 at 4 and 8 bits and 16 by 16 at 4 bits.
std::vector<uint8_t> Decoded(int width, int bitCount)
{
    // With no icon the loop does not run and the result is empty, the same as for a size that is
    // not found. The caller has to check for that.
    const HostIcon* icon = ProgramIcon();
    for (int i = 0; icon && i < icon->count; ++i) {
        const ResourceIconImage& image = icon->images[i];
        // The width alone does not pick one image, because 32 occurs at two depths, so the bit
        // count has to match too.
        if (image.width == width && image.bitCount == bitCount)
            return DecodeIcoImage(IcoImage{image.width, image.height, image.bitCount,
                                           std::vector<uint8_t>(image.data, image.data + image.size)});
    }
    return {};
}

TEST(IconImages, SizesComeLargestFirstOnceEach)
{
    ASSERT_NE(nullptr, ProgramIcon());
    // The icon holds three images but only two sizes: 32 occurs at two depths and is listed once.
    EXPECT_EQ((std::vector<int>{32, 16}), CoreIconSizes(ProgramIcon()));
    EXPECT_TRUE(CoreIconSizes(nullptr).empty());
}

struct PixelsCase {
    const char* name;
    int asked;
    int width;
    // Says which image the pixels must come from, since the size alone leaves two candidates at
    // 32.
    int bitCount;  // of the image decoded
};

class IconPixels : public ::testing::TestWithParam<PixelsCase> {};

TEST_P(IconPixels, AreTheNearestImageWithTheMostColours)
{
    const PixelsCase& c = GetParam();
    const HostIconPixels pixels = CoreIconPixels(ProgramIcon(), c.asked);
    EXPECT_EQ(c.width, pixels.width);
    EXPECT_EQ(c.width, pixels.height);
    const std::vector<uint8_t> expected = Decoded(c.width, c.bitCount);
    // Without this check an image that was not found would compare equal to an empty result, and
    // the test would pass without comparing a pixel.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, pixels.rgba);
}

// Distance decides first: 20 is 4 away from 16 and 12 away from 32, so the small image wins
// despite its fewer colours. 24 is 8 away from both, and then 8 bits beat 4. Sizes outside the
// range take the nearest end.
INSTANTIATE_TEST_SUITE_P(Sizes, IconPixels,
                         ::testing::Values(PixelsCase{"Small", 16, 16, 4}, PixelsCase{"Large", 32, 32, 8},
                                           PixelsCase{"NearerTheSmall", 20, 16, 4},
                                           // Equally near both: more colours win.
                                           PixelsCase{"BetweenBoth", 24, 32, 8},
                                           PixelsCase{"AboveEvery", 256, 32, 8}, PixelsCase{"Tiny", 1, 16, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IconPixels, OfNoIconAreEmpty)
{
    // A null icon is a valid argument and gives an empty result, so a backend can ask without
    // checking first.
    const HostIconPixels pixels = CoreIconPixels(nullptr, 16);
    EXPECT_EQ(0, pixels.width);
    EXPECT_TRUE(pixels.rgba.empty());
}

}  // namespace
