// The view as its layout table describes it, built from rectangles into a
// TestImage without the rendering code, for exact comparison with the
// surface. The labels' glyphs come from the platform's default font, drawn
// once on a canvas of the test's own.
#ifndef PIXMORA_TEST_EXPECTED_VIEW_H
#define PIXMORA_TEST_EXPECTED_VIEW_H

#include "test_image.h"

#include <windows.h>

#include <string>

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
constexpr uint32_t kBlackPixel = 0x000000;
constexpr uint32_t kGreyPixel = 0x808080;
constexpr uint32_t kWhitePixel = 0xFFFFFF;

struct ViewState {
    const COLORREF* palette;      // at least `count` entries
    int count;
    const unsigned char* cells;   // 256 cells, c + 16 * r
    int currentColor;
};

// The text a label shows: " 1" to "16" above the columns, "A" to "P" beside
// the rows.
std::string ColumnLabel(int k);
std::string RowLabel(int k);

// Where each label's two drawings land: the top-left corner of the first
// drawing, and its box of 8 by 16 per character widened by the second
// drawing's one pixel (right and bottom excluded).
RECT ColumnLabelBox(int k);
RECT RowLabelBox(int k);

// The pixels the default font lights for `text` drawn at (0, 0) of a black
// scratch bitmap in transparent mode: white where a glyph pixel is.
TestImage GlyphMask(const std::string& text);

// The whole view; labels are the glyph masks drawn at the label's corner and
// again one pixel to the right.
TestImage ExpectedView(const ViewState& state);

// The view without any label: the layout elements alone.
TestImage ExpectedViewWithoutLabels(const ViewState& state);

#endif
