#include "expected_view.h"

#include "dib_canvas.h"

#include <gtest/gtest.h>

std::string ColumnLabel(int k)
{
    const int number = k + 1;
    std::string text(number < 10 ? " " : "");
    return text + std::to_string(number);
}

std::string RowLabel(int k)
{
    return std::string(1, static_cast<char>('A' + k));
}

RECT ColumnLabelBox(int k)
{
    const int left = 50 + 16 * k;
    return RECT{left, 30, left + 2 * 8 + 1, 30 + 16};
}

RECT RowLabelBox(int k)
{
    const int top = 50 + 16 * k;
    return RECT{30, top, 30 + 8 + 1, top + 16};
}

TestImage GlyphMask(const std::string& text)
{
    // Room beyond the text's own cells, so glyph pixels that stray outside
    // them are kept and show in the comparison.
    DibCanvas canvas(8 * static_cast<int>(text.size()) + 16, 32);
    EXPECT_NE(nullptr, canvas.bits);
    if (!canvas.bits)
        return TestImage(canvas.width, canvas.height);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, 0xFFFFFF);
    TextOutA(canvas.dc, 0, 0, text.data(), static_cast<int>(text.size()));
    return canvas.Image();
}

static void DrawMaskTwice(TestImage& image, const TestImage& mask, int x, int y)
{
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) {
            if (mask.at(mx, my) != kWhitePixel)
                continue;
            FillImageRect(image, x + mx, y + my, x + mx + 2, y + my + 1, kWhitePixel);
        }
}

static void DrawLayout(TestImage& image, const ViewState& state, bool labels)
{
    for (int k = 0; k <= 16; ++k) {
        const int v = 50 + 16 * k;
        FillImageRect(image, v, 50, v + 1, 306, kGreyPixel);
        FillImageRect(image, 50, v, 306, v + 1, kGreyPixel);
    }
    if (labels) {
        for (int k = 0; k < 16; ++k) {
            DrawMaskTwice(image, GlyphMask(ColumnLabel(k)), 50 + 16 * k, 30);
            DrawMaskTwice(image, GlyphMask(RowLabel(k)), 30, 50 + 16 * k);
        }
    }
    const int frameLeft = 48 + 32 * state.currentColor;
    FillImageRect(image, frameLeft, 320, frameLeft + 21, 321, kWhitePixel);
    FillImageRect(image, frameLeft, 340, frameLeft + 21, 341, kWhitePixel);
    FillImageRect(image, frameLeft, 320, frameLeft + 1, 341, kWhitePixel);
    FillImageRect(image, frameLeft + 20, 320, frameLeft + 21, 341, kWhitePixel);
    for (int i = 0; i < state.count; ++i) {
        const uint32_t colour = PixelOf(state.palette[i]);
        FillImageRect(image, 51 + 32 * i, 323, 66 + 32 * i, 338, colour);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                if (state.cells[c + 16 * r] == i)
                    FillImageRect(image, 51 + 16 * c, 51 + 16 * r, 66 + 16 * c, 66 + 16 * r, colour);
    }
}

TestImage ExpectedView(const ViewState& state)
{
    TestImage image(kViewWidth, kViewHeight, kBlackPixel);
    DrawLayout(image, state, true);
    return image;
}

TestImage ExpectedViewWithoutLabels(const ViewState& state)
{
    TestImage image(kViewWidth, kViewHeight, kBlackPixel);
    DrawLayout(image, state, false);
    return image;
}
