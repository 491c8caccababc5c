#include "picture/picture.h"

#include "picture/palettes.h"

#include <gtest/gtest.h>

// CTest runs every case in a process of its own, so this one sees the values
// that static initialisation gives.
TEST(PictureState, StartsEmptyBeforeAnyWindowExists)
{
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(0, g_cells[i]) << "cell " << i;
        EXPECT_EQ(0u, g_palette[i]) << "slot " << i;
    }
    EXPECT_EQ(0, g_paletteCount);
    EXPECT_EQ(0, g_currentColor);
    EXPECT_EQ(0, g_presetIndex);
    EXPECT_EQ(-1, g_lastClickColumn);
    EXPECT_EQ(-1, g_lastClickRow);
    EXPECT_EQ(0u, g_lastClickTime);
}

TEST(PictureState, ClearCellsZeroesEveryCellAndKeepsTheRest)
{
    ApplyPalettePreset(4);
    g_currentColor = 3;
    g_presetIndex = 4;
    g_lastClickColumn = 15;
    g_lastClickRow = 7;
    g_lastClickTime = 123456u;
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>(255 - i);
    COLORREF paletteBefore[256];
    for (int i = 0; i < 256; ++i)
        paletteBefore[i] = g_palette[i];

    ClearCells();

    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(0, g_cells[i]) << "cell " << i;
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(paletteBefore[i], g_palette[i]) << "slot " << i;
    EXPECT_EQ(7, g_paletteCount);
    EXPECT_EQ(3, g_currentColor);
    EXPECT_EQ(4, g_presetIndex);
    EXPECT_EQ(15, g_lastClickColumn);
    EXPECT_EQ(7, g_lastClickRow);
    EXPECT_EQ(123456u, g_lastClickTime);
}
