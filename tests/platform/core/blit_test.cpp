// BitBlt with SRCCOPY between DIB sections and client images, clipped at
// the source and at the destination.
#include "dib_canvas.h"
#include "image_check.h"

#include "core/window_dc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pattern in which every pixel differs from its neighbours and every
// channel varies.
uint32_t PatternPixel(int x, int y)
{
    return uint32_t((x * 37 + y * 11) & 0xFF) << 16 | uint32_t((x * 5 + y * 71) & 0xFF) << 8 |
           uint32_t((x * 13 + y * 3 + 7) & 0xFF);
}

TestImage Pattern(int width, int height)
{
    TestImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y) = PatternPixel(x, y);
    return image;
}

// Writes the pattern into a canvas through its own bytes (bottom-up).
void PaintPattern(DibCanvas& canvas)
{
    const int stride = (canvas.width * 3 + 3) & ~3;
    auto* bytes = static_cast<uint8_t*>(canvas.bits);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            uint8_t* p = bytes + size_t(canvas.height - 1 - y) * stride + size_t(x) * 3;
            const uint32_t v = PatternPixel(x, y);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
        }
}

// A client image with its DC clipped to `clip`.
struct ClientImage {
    int width, height;
    std::vector<uint32_t> pixels;
    HDC dc;
    ClientImage(int w, int h, uint32_t fill, std::vector<RECT> clip)
        : width(w), height(h), pixels(size_t(w) * h, fill)
    {
        dc = CoreCreateImageDC(pixels.data(), w, h, w * 4, clip.data(), int(clip.size()));
    }
    ~ClientImage() { CoreReleaseImageDC(dc); }
    TestImage Image() const
    {
        TestImage image(width, height);
        image.pixels = pixels;
        return image;
    }
};

TEST(BitBlt, CopiesAWholeDibIntoAClientImage)
{
    // Rows of 1, 4 and 13 pixels go one pixel at a time; rows of 640 take
    // the wide path, 16 pixels at a time where the processor has it.
    for (int width : {1, 4, 13, 640}) {
        const int height = width == 640 ? 480 : 3;
        DibCanvas surface(width, height);
        ASSERT_NE(nullptr, surface.bits);
        PaintPattern(surface);
        ClientImage window(width, height, 0, {{0, 0, width, height}});
        EXPECT_TRUE(BitBlt(window.dc, 0, 0, width, height, surface.dc, 0, 0, SRCCOPY));
        EXPECT_TRUE(ImagesEqual(Pattern(width, height), window.Image(), "DibToImage" + std::to_string(width)));
    }
}

// A blit from a DIB notes as damage exactly the pixels it changed, wherever
// they fall against the wide path's blocks of 16 pixels and the rest of the
// row that goes one pixel at a time.
TEST(BitBlt, NotesAsDamageExactlyThePixelsItChanged)
{
    struct Case {
        int width;
        std::vector<int> changed;  // columns changed in row 1
    };
    const Case cases[] = {
        {1, {0}},       {15, {14}},      {16, {0}},        {17, {16}},          {32, {31}},
        {34, {33}},     {35, {0}},       {35, {32, 34}},   {36, {31, 32}},      {67, {3}},
        {67, {64, 66}}, {99, {35, 67}},  {99, {0, 98}},    {640, {639}},        {640, {319, 320}},
        {640, {0, 31, 32, 63}},          {640, {608, 631, 636}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", first change at " + std::to_string(c.changed[0]));
        DibCanvas surface(c.width, 3);
        ASSERT_NE(nullptr, surface.bits);
        PaintPattern(surface);
        TestImage expected = Pattern(c.width, 3);
        ClientImage window(c.width, 3, 0, {{0, 0, c.width, 3}});
        window.pixels = expected.pixels;
        // Row 1 of a bottom-up canvas of three rows is the middle one.
        const int stride = (c.width * 3 + 3) & ~3;
        for (int x : c.changed) {
            uint8_t* p = static_cast<uint8_t*>(surface.bits) + size_t(stride) + size_t(x) * 3;
            p[1] ^= 0x40;
            expected.at(x, 1) ^= 0x4000;
        }
        EXPECT_TRUE(BitBlt(window.dc, 0, 0, c.width, 3, surface.dc, 0, 0, SRCCOPY));
        EXPECT_TRUE(ImagesEqual(expected, window.Image(), "ChangedSpan" + std::to_string(c.width)));
        const std::vector<RECT> damage = CoreImageDamage(window.dc);
        ASSERT_EQ(1u, damage.size());
        EXPECT_EQ(c.changed.front(), damage[0].left);
        EXPECT_EQ(c.changed.back() + 1, damage[0].right);
        EXPECT_EQ(1, damage[0].top);
        EXPECT_EQ(2, damage[0].bottom);
    }
}

TEST(BitBlt, KeepsToTheDestinationClipRectangles)
{
    DibCanvas surface(10, 8);
    PaintPattern(surface);
    ClientImage window(10, 8, 0x00FF00, {{0, 0, 3, 3}, {2, 2, 6, 4}, {8, 6, 20, 20}});
    EXPECT_TRUE(BitBlt(window.dc, 0, 0, 10, 8, surface.dc, 0, 0, SRCCOPY));

    TestImage expected(10, 8, 0x00FF00);
    const TestImage pattern = Pattern(10, 8);
    for (const RECT& r : {RECT{0, 0, 3, 3}, RECT{2, 2, 6, 4}, RECT{8, 6, 10, 8}})
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                expected.at(x, y) = pattern.at(x, y);
    EXPECT_TRUE(ImagesEqual(expected, window.Image(), "ClippedBlit"));
}

struct OffsetCase {
    const char* name;
    int x, y, cx, cy, x1, y1;
};

void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlitOffsets : public ::testing::TestWithParam<OffsetCase> {};

// Each destination pixel (dx, dy) inside the rectangle takes the source pixel
// (dx - x + x1, dy - y + y1) when that lies inside the source; every other
// destination pixel keeps its colour.
TEST_P(BlitOffsets, CopyWhatLiesInsideBothBitmaps)
{
    const OffsetCase c = GetParam();
    const int sw = 7, sh = 5, dw = 9, dh = 6;
    const uint32_t untouched = 0x0000FF;
    DibCanvas source(sw, sh);
    PaintPattern(source);
    DibCanvas destination(dw, dh);
    RECT all = {0, 0, dw, dh};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(destination.dc, &all, blue);
    DeleteObject(blue);

    EXPECT_TRUE(BitBlt(destination.dc, c.x, c.y, c.cx, c.cy, source.dc, c.x1, c.y1, SRCCOPY));

    TestImage expected(dw, dh, untouched);
    const TestImage pattern = Pattern(sw, sh);
    for (int dy = 0; dy < dh; ++dy)
        for (int dx = 0; dx < dw; ++dx) {
            if (dx < c.x || dx >= c.x + c.cx || dy < c.y || dy >= c.y + c.cy)
                continue;
            const int sx = dx - c.x + c.x1, sy = dy - c.y + c.y1;
            if (sx >= 0 && sx < sw && sy >= 0 && sy < sh)
                expected.at(dx, dy) = pattern.at(sx, sy);
        }
    EXPECT_TRUE(ImagesEqual(expected, destination.Image(), std::string("Blit") + c.name));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlitOffsets,
                         ::testing::Values(OffsetCase{"Whole", 0, 0, 7, 5, 0, 0},
                                           OffsetCase{"Moved", 2, 1, 7, 5, 0, 0},
                                           OffsetCase{"PartOfTheSource", 3, 2, 3, 2, 1, 2},
                                           OffsetCase{"PastDestinationRight", 6, 0, 7, 5, 0, 0},
                                           OffsetCase{"PastDestinationBottom", 0, 4, 7, 5, 0, 0},
                                           OffsetCase{"BeforeDestinationLeftTop", -3, -2, 7, 5, 0, 0},
                                           OffsetCase{"SourceStartsOutside", 0, 0, 7, 5, -2, -1},
                                           OffsetCase{"SourceEndsOutside", 0, 0, 9, 6, 3, 2},
                                           OffsetCase{"LargerThanBoth", -50, -50, 1000, 1000, -50, -50},
                                           OffsetCase{"WhollyOutsideSource", 0, 0, 4, 4, 7, 0},
                                           OffsetCase{"WhollyOutsideDestination", 9, 0, 4, 4, 0, 0},
                                           OffsetCase{"Empty", 0, 0, 0, 5, 0, 0},
                                           OffsetCase{"NegativeSize", 5, 5, -3, -3, 0, 0}),
                         [](const ::testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

TEST(BitBlt, CopiesAClientImageIntoADib)
{
    const int w = 6, h = 4;
    ClientImage window(w, h, 0, {{0, 0, w, h}});
    const TestImage pattern = Pattern(w, h);
    window.pixels = pattern.pixels;
    DibCanvas copy(w, h);
    EXPECT_TRUE(BitBlt(copy.dc, 0, 0, w, h, window.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(ImagesEqual(pattern, copy.Image(), "ImageToDib"));
}

// Source and destination may be one bitmap; the copy reads the source as it
// was before the call.
TEST(BitBlt, CopiesWithinOneDibAsIfThroughABuffer)
{
    const int w = 8, h = 6;
    DibCanvas canvas(w, h);
    PaintPattern(canvas);
    EXPECT_TRUE(BitBlt(canvas.dc, 2, 1, w, h, canvas.dc, 0, 0, SRCCOPY));
    TestImage expected = Pattern(w, h);
    const TestImage original = Pattern(w, h);
    for (int y = 1; y < h; ++y)
        for (int x = 2; x < w; ++x)
            expected.at(x, y) = original.at(x - 2, y - 1);
    EXPECT_TRUE(ImagesEqual(expected, canvas.Image(), "BlitWithinOne"));
}

// Rows are matched by their place in the picture, not in memory: a
// top-down DIB copied into a bottom-up one keeps its top row on top.
TEST(BitBlt, CopiesBetweenTopDownAndBottomUpDibs)
{
    const int w = 5, h = 4;
    DibCanvas topDown(w, -h);
    const int stride = (w * 3 + 3) & ~3;
    auto* bytes = static_cast<uint8_t*>(topDown.bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = bytes + size_t(y) * stride + size_t(x) * 3;  // top row first
            const uint32_t v = PatternPixel(x, y);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
        }
    DibCanvas bottomUp(w, h);
    EXPECT_TRUE(BitBlt(bottomUp.dc, 0, 0, w, h, topDown.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(ImagesEqual(Pattern(w, h), bottomUp.Image(), "TopDownToBottomUp"));
}

TEST(BitBlt, RefusesBadDcsAndOtherRasterOperations)
{
    DibCanvas a(2, 2), b(2, 2);
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 2, 2, b.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 2, 2, b.dc, 0, 0, 0x00EE0086));  // SRCPAINT
}

// A memory DC that still holds its 1 by 1 monochrome bitmap has no pixels
// to give or take; the call succeeds and changes nothing.
TEST(BitBlt, AMemoryDcWithoutADibChangesNothing)
{
    DibCanvas canvas(3, 3);
    PaintPattern(canvas);
    HDC empty = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 3, 3, empty, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(empty, 0, 0, 3, 3, canvas.dc, 0, 0, SRCCOPY));
    DeleteDC(empty);
    EXPECT_TRUE(ImagesEqual(Pattern(3, 3), canvas.Image(), "EmptyDc"));
}

}  // namespace
