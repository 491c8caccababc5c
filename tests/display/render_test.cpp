#include "view_fixture.h"

#include "dib_canvas.h"

#include <functional>
#include <ostream>

namespace {

struct ViewCase {
    const char* name;
    std::function<void()> setUp;
};

const ViewCase kViews[] = {
    {"StartUp", [] { ApplyPalettePreset(2); }},
    {"CellsInSixteenColours",
     [] {
         ApplyPalettePreset(1);
         for (int i = 0; i < 256; ++i)
             g_cells[i] = static_cast<unsigned char>((i * 5 + i / 16 * 3) % 16);
         g_currentColor = 9;
     }},
    {"PaletteFiveBlackTwice",
     [] {
         ApplyPalettePreset(5);
         for (int i = 0; i < 256; ++i)
             g_cells[i] = static_cast<unsigned char>(i % 7);
         g_currentColor = 5;
     }},
    {"CountZero",
     [] {
         for (int i = 0; i < 256; ++i)
             g_cells[i] = static_cast<unsigned char>(i);
         g_palette[0] = RGB(10, 20, 30);
         g_paletteCount = 0;
         g_currentColor = 3;
     }},
    {"NegativeCount",
     [] {
         ApplyPalettePreset(1);
         g_paletteCount = -3;
         g_currentColor = 1;
     }},
    {"CellsAtOrAboveTheCount",
     [] {
         ApplyPalettePreset(2);
         for (int i = 0; i < 256; ++i)
             g_cells[i] = static_cast<unsigned char>(255 - i);
     }},
    {"CurrentColourAboveTheCount",
     [] {
         ApplyPalettePreset(2);
         g_cells[17] = 3;
         g_currentColor = 10;
     }},
    {"LastEntryCurrent",
     [] {
         ApplyPalettePreset(4);
         g_currentColor = 6;
     }},
    {"CurrentColourEighteenCutAtTheRightEdge",
     [] {
         ApplyDistinctPalette(20);
         g_currentColor = 18;
     }},
    {"CurrentColourNineteenOutsideTheSurface",
     [] {
         ApplyDistinctPalette(20);
         g_currentColor = 19;
     }},
    {"AllEntriesAndAllCells",
     [] {
         ApplyDistinctPalette(256);
         for (int i = 0; i < 256; ++i)
             g_cells[i] = static_cast<unsigned char>(255 - i);
         g_currentColor = 2;
     }},
};

void PrintTo(const ViewCase& view, std::ostream* out)
{
    *out << view.name;
}

class RenderViewTest : public ViewTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(RenderViewTest, DrawsTheViewAsLaidOut)
{
    GetParam().setUp();
    const TestImage actual = Render();
    EXPECT_TRUE(ImagesEqual(ExpectedView(CurrentState()), actual, TestName()));
}

INSTANTIATE_TEST_SUITE_P(Views, RenderViewTest, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

using RenderTest = ViewTest;

TEST_F(RenderTest, GridEndsOneShortOfTheLastCrossing)
{
    ApplyPalettePreset(2);
    const TestImage view = Render();
    EXPECT_EQ(kBlackPixel, view.at(306, 306));
    EXPECT_EQ(kGreyPixel, view.at(50, 50));
    EXPECT_EQ(kGreyPixel, view.at(305, 306));
    EXPECT_EQ(kGreyPixel, view.at(306, 305));
    EXPECT_EQ(kGreyPixel, view.at(306, 50));
    EXPECT_EQ(kGreyPixel, view.at(50, 306));
    EXPECT_EQ(kBlackPixel, view.at(307, 306));
    EXPECT_EQ(kBlackPixel, view.at(306, 307));
    EXPECT_EQ(kBlackPixel, view.at(49, 50));
    EXPECT_EQ(kBlackPixel, view.at(50, 49));
}

TEST_F(RenderTest, NoCellColourReachesAGridLine)
{
    ApplyDistinctPalette(256);
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>(i);
    const TestImage view = Render();

    for (int k = 0; k <= 16; ++k) {
        const int v = 50 + 16 * k;
        for (int t = 50; t <= 305; ++t) {
            EXPECT_EQ(kGreyPixel, view.at(v, t)) << "vertical line at x " << v << ", y " << t;
            EXPECT_EQ(kGreyPixel, view.at(t, v)) << "horizontal line at y " << v << ", x " << t;
        }
    }
    // Each cell is exactly its 15 by 15 pixels, corner to corner.
    for (int i = 0; i < 256; ++i) {
        const int left = 51 + 16 * (i % 16);
        const int top = 51 + 16 * (i / 16);
        const uint32_t colour = PixelOf(g_palette[i]);
        EXPECT_EQ(colour, view.at(left, top)) << "cell " << i;
        EXPECT_EQ(colour, view.at(left + 14, top + 14)) << "cell " << i;
    }
}

TEST_F(RenderTest, CellAtOrAboveTheCountShowsTheBackground)
{
    ApplyPalettePreset(1);
    g_cells[0] = 10;
    g_cells[1] = 15;
    ApplyPalettePreset(2);
    const TestImage view = Render();
    EXPECT_EQ(kBlackPixel, view.at(58, 58));
    EXPECT_EQ(kBlackPixel, view.at(74, 58));
    EXPECT_EQ(10, g_cells[0]);

    // The value stays, so the palette that has the entry draws it again.
    ApplyPalettePreset(1);
    const TestImage again = Render();
    EXPECT_EQ(PixelOf(RGB(128, 0, 0)), again.at(58, 58));
    EXPECT_EQ(PixelOf(RGB(192, 192, 192)), again.at(74, 58));
}

TEST_F(RenderTest, FrameAboveTheCountEnclosesOnlyBackground)
{
    ApplyPalettePreset(2);
    g_currentColor = 7;
    const TestImage view = Render();
    const int left = 48 + 32 * 7;
    EXPECT_EQ(kWhitePixel, view.at(left, 320));
    EXPECT_EQ(kWhitePixel, view.at(left + 20, 340));
    for (int y = 321; y < 340; ++y)
        for (int x = left + 1; x < left + 20; ++x)
            EXPECT_EQ(kBlackPixel, view.at(x, y)) << x << "," << y;
}

TEST_F(RenderTest, SwatchEighteenIsCutAtTheRightEdgeAndLaterOnesShowNothing)
{
    ApplyDistinctPalette(256);
    g_cells[0] = 18;
    g_cells[1] = 19;
    g_cells[2] = 255;
    const TestImage view = Render();
    for (int x = 627; x < kViewWidth; ++x)
        EXPECT_EQ(PixelOf(g_palette[18]), view.at(x, 330)) << "x " << x;
    EXPECT_EQ(kBlackPixel, view.at(626, 330));
    // The cells of entries beyond the surface's swatches are still filled.
    EXPECT_EQ(PixelOf(g_palette[18]), view.at(58, 58));
    EXPECT_EQ(PixelOf(g_palette[19]), view.at(74, 58));
    EXPECT_EQ(PixelOf(g_palette[255]), view.at(90, 58));
}

TEST_F(RenderTest, CountAboveTheSlotsDrawsAsAllSlots)
{
    ApplyDistinctPalette(256);
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>(i);
    const TestImage full = Render();
    g_paletteCount = 100000;
    EXPECT_TRUE(ImagesEqual(full, Render(), TestName()));
}

TEST_F(RenderTest, EveryPassRedrawsTheWholeView)
{
    ApplyDistinctPalette(256);
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>(i);
    g_currentColor = 12;
    Render();

    ApplyPalettePreset(2);
    ClearCells();
    const TestImage actual = Render();
    EXPECT_TRUE(ImagesEqual(ExpectedView(CurrentState()), actual, TestName()));
}

TEST_F(RenderTest, SameStateGivesSamePixels)
{
    ApplyPalettePreset(3);
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>(i % 9);
    const TestImage first = Render();
    EXPECT_TRUE(ImagesEqual(first, Render(), TestName()));
}

TEST_F(RenderTest, LeavesTheTextAttributesAndKeepsTheSelections)
{
    HDC dc = g_surface->m_memoryDc;
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    HGDIOBJ originalBrush = SelectObject(dc, brush);
    HGDIOBJ originalPen = SelectObject(dc, pen);
    SetTextColor(dc, RGB(9, 9, 9));
    SetBkColor(dc, RGB(7, 7, 7));
    SetBkMode(dc, OPAQUE);
    ApplyPalettePreset(1);

    Render();

    EXPECT_EQ(0x00FFFFFFu, SetTextColor(dc, 0));
    EXPECT_EQ(0x00000000u, SetBkColor(dc, 0));
    EXPECT_EQ(TRANSPARENT, SetBkMode(dc, OPAQUE));
    EXPECT_EQ(static_cast<HGDIOBJ>(brush), SelectObject(dc, originalBrush));
    EXPECT_EQ(static_cast<HGDIOBJ>(pen), SelectObject(dc, originalPen));
    DeleteObject(brush);
    DeleteObject(pen);
}

TEST(RenderWithoutSurface, DrawsNothingAndReturnsZero)
{
    ResetPictureState();
    ApplyPalettePreset(2);
    ASSERT_EQ(nullptr, g_surface);
    const DWORD before = LiveGdiObjects();
    EXPECT_EQ(0, RenderPicture(NULL));
    EXPECT_EQ(before, LiveGdiObjects());
}

}  // namespace
