// TextOutA in the default 8 by 16 font: where the cells go, what opaque and
// transparent modes write, clipping, and the shape rules of the glyphs.
#include "dib_canvas.h"
#include "image_check.h"

#include "core/gdi.h"
#include "core/window_dc.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPaper = 0x2040A0;
constexpr COLORREF kPaperColour = RGB(0x20, 0x40, 0xA0);

void Paper(DibCanvas& canvas)
{
    RECT all = {0, 0, canvas.width, canvas.height};
    HBRUSH brush = CreateSolidBrush(kPaperColour);
    FillRect(canvas.dc, &all, brush);
    DeleteObject(brush);
}

bool Ink(unsigned char byte, int x, int y)
{
    return (GdiGlyph(byte)[y] & (0x80 >> x)) != 0;
}

// What `text` looks like with its top-left corner at (x, y): glyph pixels in
// `ink`, and with `background` set the rest of each cell in that colour.
TestImage Expected(int width, int height, const std::string& text, int x, int y, uint32_t ink, bool opaque,
                   uint32_t background)
{
    TestImage image(width, height, kPaper);
    for (size_t i = 0; i < text.size(); ++i)
        for (int gy = 0; gy < kGlyphHeight; ++gy)
            for (int gx = 0; gx < kGlyphWidth; ++gx) {
                const int px = x + int(i) * kGlyphWidth + gx, py = y + gy;
                if (px < 0 || px >= width || py < 0 || py >= height)
                    continue;
                if (Ink(static_cast<unsigned char>(text[i]), gx, gy))
                    image.at(px, py) = ink;
                else if (opaque)
                    image.at(px, py) = background;
            }
    return image;
}

TEST(TextOutA, TransparentWritesOnlyTheGlyphPixelsInTheTextColour)
{
    DibCanvas canvas(40, 24);
    Paper(canvas);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    EXPECT_TRUE(TextOutA(canvas.dc, 3, 2, "A1g", 3));
    EXPECT_TRUE(
        ImagesEqual(Expected(40, 24, "A1g", 3, 2, 0xFFFFFF, false, 0), canvas.Image(), "TextTransparent"));
}

TEST(TextOutA, OpaqueFillsEachWholeCellWithTheBackgroundColour)
{
    DibCanvas canvas(40, 24);
    Paper(canvas);
    SetBkMode(canvas.dc, OPAQUE);
    SetTextColor(canvas.dc, RGB(255, 255, 0));
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    EXPECT_TRUE(TextOutA(canvas.dc, 5, 4, "P 9", 3));
    const TestImage expected = Expected(40, 24, "P 9", 5, 4, 0xFFFF00, true, 0x000000);
    EXPECT_TRUE(ImagesEqual(expected, canvas.Image(), "TextOpaque"));
    // Exactly the three cells changed.
    int changed = 0;
    for (uint32_t p : expected.pixels)
        changed += p != kPaper;
    EXPECT_EQ(3 * kGlyphWidth * kGlyphHeight, changed);
}

TEST(TextOutA, ANewDcWritesBlackTextOnWhiteOpaquely)
{
    DibCanvas canvas(8, 16);
    Paper(canvas);
    EXPECT_TRUE(TextOutA(canvas.dc, 0, 0, "E", 1));
    EXPECT_TRUE(ImagesEqual(Expected(8, 16, "E", 0, 0, 0x000000, true, 0xFFFFFF), canvas.Image(), "TextDefaults"));
}

// Drawing the same text again one pixel to the right, as the view's labels
// are drawn, widens every stroke and keeps both copies inside 8 columns of
// each cell plus one.
TEST(TextOutA, DrawsOnlyTheCountGivenAndAdvancesEightPixels)
{
    DibCanvas canvas(32, 16);
    Paper(canvas);
    SetBkMode(canvas.dc, TRANSPARENT);
    EXPECT_TRUE(TextOutA(canvas.dc, 0, 0, "12345", 2));
    EXPECT_TRUE(ImagesEqual(Expected(32, 16, "12", 0, 0, 0x000000, false, 0), canvas.Image(), "TextCount"));
}

struct ClipCase {
    const char* name;
    int x, y;
};

void PrintTo(const ClipCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(TextClip, DrawsTheVisiblePartOfEachCell)
{
    const ClipCase c = GetParam();
    DibCanvas canvas(20, 20);
    Paper(canvas);
    SetBkColor(canvas.dc, RGB(0, 0, 0));
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    EXPECT_TRUE(TextOutA(canvas.dc, c.x, c.y, "WM@", 3));
    EXPECT_TRUE(ImagesEqual(Expected(20, 20, "WM@", c.x, c.y, 0xFFFFFF, true, 0x000000), canvas.Image(),
                            std::string("TextClip") + c.name));
}

INSTANTIATE_TEST_SUITE_P(Sides, TextClip,
                         ::testing::Values(ClipCase{"Left", -5, 2}, ClipCase{"Top", 1, -9}, ClipCase{"Right", 9, 3},
                                           ClipCase{"Bottom", 0, 11}, ClipCase{"AllOutsideLeft", -24, 0},
                                           ClipCase{"AllOutsideBelow", 0, 20}, ClipCase{"FarAway", -2000000000, 5}),
                         [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// A window's client image takes the same glyph pixels, whether a cell lies
// wholly inside one clip rectangle or is cut by them.
TEST(TextOutA, WritesTheSameGlyphsIntoAClientImage)
{
    const int w = 40, h = 24;
    const struct {
        const char* name;
        std::vector<RECT> clip;
    } clips[] = {{"Whole", {{0, 0, w, h}}}, {"Cut", {{0, 0, 9, 10}, {6, 8, 30, 24}}}};
    for (const auto& c : clips) {
        std::vector<uint32_t> pixels(size_t(w) * h, kPaper);
        HDC dc = CoreCreateImageDC(pixels.data(), w, h, w * 4, c.clip.data(), int(c.clip.size()));
        ASSERT_NE(nullptr, dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xFE, 0xDC, 0xBA));
        EXPECT_TRUE(TextOutA(dc, 3, 2, "Kq8", 3));
        CoreReleaseImageDC(dc);
        TestImage expected = Expected(w, h, "Kq8", 3, 2, 0xFEDCBA, false, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool inside = false;
                for (const RECT& r : c.clip)
                    inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                if (!inside)
                    expected.at(x, y) = kPaper;
            }
        TestImage actual(w, h);
        actual.pixels = pixels;
        EXPECT_TRUE(ImagesEqual(expected, actual, std::string("TextImage") + c.name));
    }
}

TEST(TextOutA, RefusesABadDcOrCountAndDrawsNothingForNone)
{
    DibCanvas canvas(8, 16);
    Paper(canvas);
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "A", 1));
    EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, "A", -1));
    EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, nullptr, 1));
    EXPECT_TRUE(TextOutA(canvas.dc, 0, 0, "A", 0));
    EXPECT_TRUE(ImagesEqual(TestImage(8, 16, kPaper), canvas.Image(), "TextNone"));
}

TEST(TextOutA, ShowsABoxForBytesOutsidePrintableAscii)
{
    const unsigned char others[] = {0x00, 0x09, 0x1F, 0x7F, 0x80, 0x82, 0xA0, 0xFF};
    for (unsigned char byte : others) {
        DibCanvas canvas(8, 16);
        Paper(canvas);
        const char text[] = {char(byte), 0};
        SetBkMode(canvas.dc, TRANSPARENT);
        TextOutA(canvas.dc, 0, 0, text, 1);
        EXPECT_TRUE(ImagesEqual(Expected(8, 16, "\x7F", 0, 0, 0, false, 0), canvas.Image(), "TextBox"))
            << "byte " << int(byte);
    }
}

std::vector<uint8_t> GlyphRows(unsigned char byte)
{
    const uint8_t* rows = GdiGlyph(byte);
    return std::vector<uint8_t>(rows, rows + kGlyphHeight);
}

TEST(DefaultFont, EveryPrintableCharacterHasItsOwnGlyph)
{
    std::set<std::vector<uint8_t>> seen;
    for (int c = 0x20; c <= 0x7E; ++c)
        EXPECT_TRUE(seen.insert(GlyphRows(static_cast<unsigned char>(c))).second) << "'" << char(c) << "'";
    EXPECT_EQ(0u, seen.count(GlyphRows(0x7F))) << "the box looks like a character";
}

TEST(DefaultFont, OnlyTheSpaceIsBlank)
{
    for (int c = 0x20; c <= 0x7E; ++c) {
        int ink = 0;
        for (uint8_t row : GlyphRows(static_cast<unsigned char>(c)))
            ink += row != 0;
        EXPECT_EQ(c == ' ', ink == 0) << "'" << char(c) << "'";
    }
}

// The last column stays empty so that text drawn twice, one pixel apart,
// still leaves a gap between neighbouring characters.
TEST(DefaultFont, LeavesTheLastColumnEmpty)
{
    for (int c = 0x20; c <= 0x7F; ++c)
        for (int y = 0; y < kGlyphHeight; ++y)
            EXPECT_FALSE(Ink(static_cast<unsigned char>(c), kGlyphWidth - 1, y)) << "'" << char(c) << "' row " << y;
}

// Digits and capitals, the grid's labels, share one baseline and height.
TEST(DefaultFont, DigitsAndCapitalsStandBetweenRowsThreeAndTwelve)
{
    std::string labels;
    for (char c = '0'; c <= '9'; ++c)
        labels += c;
    for (char c = 'A'; c <= 'Z'; ++c)
        labels += c;
    for (char c : labels) {
        const std::vector<uint8_t> rows = GlyphRows(static_cast<unsigned char>(c));
        for (int y = 0; y < kGlyphHeight; ++y) {
            if (y < 3 || y > 12) {
                EXPECT_EQ(0, rows[y]) << "'" << c << "' has ink on row " << y;
            }
        }
        EXPECT_NE(0, rows[3]) << "'" << c << "' does not reach row 3";
        EXPECT_NE(0, rows[12]) << "'" << c << "' does not stand on row 12";
    }
}

}  // namespace
