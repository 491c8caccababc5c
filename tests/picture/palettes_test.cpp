#include "picture/palettes.h"

#include "picture/picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

struct PaletteCase {
    int preset;
    std::vector<Rgb> entries;  // red, green, blue in decimal, index order
};

// The built-in palettes written as red, green and blue, so a byte-order slip
// in the COLORREF values of the code shows here.
const std::vector<Rgb> kSixteen = {
    {0, 0, 0},     {0, 0, 255},   {255, 0, 0},   {255, 0, 255}, {0, 255, 0},     {0, 255, 255},
    {255, 255, 0}, {255, 255, 255}, {128, 128, 128}, {0, 0, 128}, {128, 0, 0},   {128, 0, 128},
    {0, 128, 0},   {0, 128, 128}, {128, 128, 0}, {192, 192, 192},
};

const PaletteCase kPalettes[] = {
    {2, {{0, 0, 0}, {255, 211, 130}, {234, 30, 26}, {163, 127, 0}, {255, 190, 66}, {255, 255, 255}}},
    {3, {{0, 0, 0}, {255, 211, 130}, {255, 255, 255}, {73, 161, 49}, {255, 241, 0}, {234, 30, 26}}},
    {4, {{0, 0, 0}, {255, 241, 0}, {234, 30, 26}, {255, 255, 255}, {0, 101, 172}, {178, 88, 0},
         {255, 232, 187}}},
    {5, {{0, 0, 0}, {0, 163, 223}, {255, 255, 255}, {255, 241, 0}, {234, 30, 26}, {0, 0, 0}, {73, 161, 49}}},
    {6, {{0, 0, 0}, {234, 30, 26}, {255, 241, 0}, {0, 163, 223}, {208, 209, 0}, {233, 77, 144}}},
    {0, kSixteen},
    {1, kSixteen},
    {7, kSixteen},
    {100, kSixteen},
    {-1, kSixteen},
    {INT_MIN, kSixteen},
    {INT_MAX, kSixteen},
};

std::string PresetName(int n)
{
    if (n == INT_MIN)
        return "IntMin";
    if (n == INT_MAX)
        return "IntMax";
    return n < 0 ? "Minus" + std::to_string(-n) : "Preset" + std::to_string(n);
}

// A state that no palette produces, so every write of the call shows.
void FillStateWithMarkers()
{
    for (int i = 0; i < 256; ++i) {
        g_palette[i] = 0x00ABCDEFu;
        g_cells[i] = static_cast<unsigned char>(i);
    }
    g_paletteCount = 200;
    g_currentColor = 150;
    g_presetIndex = 42;
    g_lastClickColumn = 3;
    g_lastClickRow = 9;
    g_lastClickTime = 0xFFFFFFF0u;
}

class ApplyPalettePresetTest : public ::testing::TestWithParam<PaletteCase> {
protected:
    void SetUp() override { FillStateWithMarkers(); }
};

TEST_P(ApplyPalettePresetTest, WritesEveryEntryAndTheCountAndMakesColourZeroCurrent)
{
    const PaletteCase& c = GetParam();
    ApplyPalettePreset(c.preset);

    const int count = static_cast<int>(c.entries.size());
    EXPECT_EQ(count, g_paletteCount);
    for (int i = 0; i < count; ++i) {
        const Rgb& e = c.entries[i];
        EXPECT_EQ(RGB(e.r, e.g, e.b), g_palette[i]) << "index " << i;
    }
    EXPECT_EQ(0, g_currentColor);
}

TEST_P(ApplyPalettePresetTest, LeavesSlotsAboveTheCountCellsPresetAndLastClickAlone)
{
    const PaletteCase& c = GetParam();
    ApplyPalettePreset(c.preset);

    for (int i = static_cast<int>(c.entries.size()); i < 256; ++i)
        EXPECT_EQ(0x00ABCDEFu, g_palette[i]) << "slot " << i;
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(i, g_cells[i]) << "cell " << i;
    EXPECT_EQ(42, g_presetIndex);
    EXPECT_EQ(3, g_lastClickColumn);
    EXPECT_EQ(9, g_lastClickRow);
    EXPECT_EQ(0xFFFFFFF0u, g_lastClickTime);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ApplyPalettePresetTest, ::testing::ValuesIn(kPalettes),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) { return PresetName(info.param.preset); });

TEST(ApplyPalettePreset, ShrinkingToPaletteTwoKeepsTheSixteenColourSlotsAboveSix)
{
    ApplyPalettePreset(1);
    ApplyPalettePreset(2);

    EXPECT_EQ(6, g_paletteCount);
    for (int i = 6; i < 16; ++i)
        EXPECT_EQ(RGB(kSixteen[i].r, kSixteen[i].g, kSixteen[i].b), g_palette[i]) << "slot " << i;
}

TEST(ApplyPalettePreset, ReplacesTheLeadingSlotsOfALoadedPalette)
{
    for (int i = 0; i < 10; ++i)
        g_palette[i] = 0x00111111u * static_cast<COLORREF>(i + 1);
    g_paletteCount = 10;
    g_currentColor = 9;

    ApplyPalettePreset(NextPresetNumber(3));

    EXPECT_EQ(7, g_paletteCount);
    EXPECT_EQ(0, g_currentColor);
    EXPECT_EQ(RGB(255, 232, 187), g_palette[6]);
    EXPECT_EQ(0x00888888u, g_palette[7]);
}

struct StepCase {
    int preset;
    int up;
    int down;
};

// The stepping table; beyond 1 to 6 the numbers are never reached by the
// keys, but the bounds still hold and nothing overflows.
const StepCase kSteps[] = {
    {1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {4, 5, 3}, {5, 6, 4}, {6, 6, 5},
    {0, 1, 0}, {-5, -4, -5}, {7, 7, 6}, {100, 100, 99}, {INT_MAX, INT_MAX, INT_MAX - 1},
};

class PresetSteppingTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(PresetSteppingTest, UpAndDownFollowTheTable)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(c.up, NextPresetNumber(c.preset));
    EXPECT_EQ(c.down, PreviousPresetNumber(c.preset));
}

INSTANTIATE_TEST_SUITE_P(Numbers, PresetSteppingTest, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return PresetName(info.param.preset); });

TEST(PresetStepping, FromTwoTheKeysReachExactlyOneToSix)
{
    int n = 2;
    for (int i = 0; i < 10; ++i)
        n = NextPresetNumber(n);
    EXPECT_EQ(6, n);
    for (int i = 0; i < 10; ++i)
        n = PreviousPresetNumber(n);
    EXPECT_EQ(1, n);
}

}  // namespace
