#include "view_fixture.h"

#include <vector>

namespace {

bool Inside(const RECT& box, int x, int y)
{
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

std::vector<RECT> LabelBoxes()
{
    std::vector<RECT> boxes;
    for (int k = 0; k < 16; ++k) {
        boxes.push_back(ColumnLabelBox(k));
        boxes.push_back(RowLabelBox(k));
    }
    return boxes;
}

class RenderLabelsTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ApplyPalettePreset(2);
        view = Render();
    }

    int WhiteCount(const RECT& box, int left, int right) const
    {
        int count = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = left; x < right; ++x)
                count += view.at(x, y) == kWhitePixel;
        return count;
    }

    TestImage view;
};

// Everything but the labels is laid out exactly; what the labels add is
// white and lies inside their boxes.
TEST_F(RenderLabelsTest, LabelsAddOnlyWhitePixelsInsideTheirBoxes)
{
    const TestImage layout = ExpectedViewWithoutLabels(CurrentState());
    const std::vector<RECT> boxes = LabelBoxes();
    for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < kViewWidth; ++x) {
            if (view.at(x, y) == layout.at(x, y))
                continue;
            EXPECT_EQ(kWhitePixel, view.at(x, y)) << "at " << x << "," << y;
            bool inBox = false;
            for (const RECT& box : boxes)
                inBox = inBox || Inside(box, x, y);
            EXPECT_TRUE(inBox) << "label pixel outside every box at " << x << "," << y;
        }
}

TEST_F(RenderLabelsTest, EveryLabelShowsSomething)
{
    for (int k = 0; k < 16; ++k) {
        const RECT column = ColumnLabelBox(k);
        const RECT row = RowLabelBox(k);
        EXPECT_LT(0, WhiteCount(column, column.left, column.right)) << "column " << k + 1;
        EXPECT_LT(0, WhiteCount(row, row.left, row.right)) << "row " << RowLabel(k);
    }
}

// The second drawing one pixel to the right: inside each box the white pixels
// are the glyphs' pixels together with the same shifted by one, so no white
// run along a row is a single pixel wide.
TEST_F(RenderLabelsTest, SecondDrawingWidensEveryStroke)
{
    for (const RECT& box : LabelBoxes())
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const bool white = view.at(x, y) == kWhitePixel;
                const bool leftWhite = view.at(x - 1, y) == kWhitePixel;
                const bool rightWhite = view.at(x + 1, y) == kWhitePixel;
                if (white && !leftWhite) {
                    EXPECT_TRUE(rightWhite) << "one-pixel stroke at " << x << "," << y;
                }
            }
}

// The white pixels of the labels are exactly the default font's glyph pixels
// of each label's text together with the same shifted right by one.
TEST_F(RenderLabelsTest, WhitePixelsAreTheGlyphsAndTheirShiftByOne)
{
    TestImage expected(kViewWidth, kViewHeight, kBlackPixel);
    auto lightTwice = [&expected](const std::string& text, int left, int top) {
        const TestImage glyphs = GlyphMask(text);
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x)
                if (glyphs.at(x, y) == kWhitePixel) {
                    expected.at(left + x, top + y) = kWhitePixel;
                    expected.at(left + x + 1, top + y) = kWhitePixel;
                }
    };
    for (int k = 0; k < 16; ++k) {
        lightTwice(ColumnLabel(k), 50 + 16 * k, 30);
        lightTwice(RowLabel(k), 30, 50 + 16 * k);
    }
    for (const RECT& box : LabelBoxes())
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                EXPECT_EQ(expected.at(x, y), view.at(x, y)) << "at " << x << "," << y;
}

// Numbers 1 to 9 are formatted two wide, a space before the digit.
TEST_F(RenderLabelsTest, ColumnOneIsASpaceAndADigitColumnSixteenTwoDigits)
{
    const RECT first = ColumnLabelBox(0);
    EXPECT_EQ(0, WhiteCount(first, first.left, first.left + 8));
    EXPECT_LT(0, WhiteCount(first, first.left + 8, first.right));
    const RECT last = ColumnLabelBox(15);
    EXPECT_LT(0, WhiteCount(last, last.left, last.left + 8));
    EXPECT_LT(0, WhiteCount(last, last.left + 8, last.right));
}

}  // namespace
