// The menu the Linux build serves, as generated from app/pixmora.rc.

#include "core/resources.h"
#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const ResourceMenu* FindMenu(WORD id)
{
    for (int i = 0; i < g_resourceMenuCount; ++i)
        if (g_resourceMenus[i].id == id)
            return &g_resourceMenus[i];
    return nullptr;
}

struct ExpectedItem {
    const char* text;  // UTF-8; null for a separator
    UINT id;
    UINT flags;
};

// Menu 102 entry by entry, in resource order.
const ExpectedItem kMenu102[] = {
    {"ﾌｧｲﾙ(&F)", 0, MF_POPUP},
    {"新規作成(N)...\tCtrl+N", 40003, MF_STRING},
    {"開く(&O)...\tCtrl+O", 40004, MF_STRING},
    {nullptr, 0, MF_SEPARATOR},
    {"上書き保存(&S)\tCtrl+S", 40011, MF_STRING},
    {"名前を付けて保存(&A)...", 40012, MF_GRAYED},
    {nullptr, 0, MF_SEPARATOR},
    {"ﾍﾟｰｼﾞﾚｲｱｳﾄの設定(&U)...", 40010, MF_GRAYED},
    {"印刷(&P)...\tCtrl+P", 40009, MF_GRAYED},
    {nullptr, 0, MF_SEPARATOR},
    {"最近使ったファイル(&F)", 0, MF_POPUP | MF_GRAYED},
    {"なし", 40008, MF_GRAYED | MF_END},
    {nullptr, 0, MF_SEPARATOR},
    {"終了(&X)\tAlt+F4", 40001, MF_END},
    {"ﾍﾙﾌﾟ(&H)", 0, MF_POPUP | MF_END},
    {"ﾊﾞｰｼﾞｮﾝ情報(&A)...", 40002, MF_END},
};
constexpr int kMenu102Count = int(sizeof kMenu102 / sizeof kMenu102[0]);

class Menu102Entry : public ::testing::TestWithParam<int> {};

TEST_P(Menu102Entry, HasItsTextIdAndFlags)
{
    const ResourceMenu* menu = FindMenu(102);
    ASSERT_NE(nullptr, menu);
    const int index = GetParam();
    ASSERT_LT(index, menu->menu.count);
    const ExpectedItem& expected = kMenu102[index];
    const ResourceMenuItem& actual = menu->menu.items[index];
    if (expected.text) {
        ASSERT_NE(nullptr, actual.text);
        EXPECT_EQ(Cp932(expected.text), std::string(actual.text));
    } else {
        EXPECT_EQ(nullptr, actual.text);
    }
    EXPECT_EQ(expected.id, actual.id);
    EXPECT_EQ(expected.flags, actual.flags);
}

// Named by place and kind, since the texts hold characters a name cannot.
INSTANTIATE_TEST_SUITE_P(Menu102, Menu102Entry, ::testing::Range(0, kMenu102Count),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const ExpectedItem& item = kMenu102[info.param];
                             const std::string place = "Entry" + std::to_string(info.param);
                             if (item.flags & MF_POPUP)
                                 return place + "Popup";
                             if (!item.text)
                                 return place + "Separator";
                             return place + "Command" + std::to_string(item.id);
                         });

TEST(Menu102, HasExactlyTheTabledEntries)
{
    const ResourceMenu* menu = FindMenu(102);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(kMenu102Count, menu->menu.count);
}

// Walks one level of a flat menu list from `at`, as a menu loader reads it;
// returns the index after the level, or -1 when the list runs out before
// an MF_END closes the level.
int SkipLevel(const ResourceMenuItems& menu, int at, int depth, int* deepest)
{
    *deepest = std::max(*deepest, depth);
    while (at < menu.count) {
        const ResourceMenuItem& item = menu.items[at++];
        if (item.flags & MF_POPUP) {
            at = SkipLevel(menu, at, depth + 1, deepest);
            if (at < 0)
                return -1;
        }
        if (item.flags & MF_END)
            return at;
    }
    return -1;
}

TEST(Menu102, ReadsAsOneMenuBarWithNestedPopupsThatEndExactlyAtItsLastEntry)
{
    const ResourceMenu* menu = FindMenu(102);
    ASSERT_NE(nullptr, menu);
    int deepest = 0;
    EXPECT_EQ(menu->menu.count, SkipLevel(menu->menu, 0, 0, &deepest));
    EXPECT_EQ(2, deepest);
}

TEST(Resources, AreOneMenuAndOneIconGroupAllInJapanese)
{
    ASSERT_EQ(1, g_resourceMenuCount);
    EXPECT_EQ(102, g_resourceMenus[0].id);
    EXPECT_EQ(0x0411, g_resourceMenus[0].language);
    ASSERT_EQ(1, g_resourceIconGroupCount);
    EXPECT_EQ(101, g_resourceIconGroups[0].id);
    EXPECT_EQ(0x0411, g_resourceIconGroups[0].language);
}

} // namespace
