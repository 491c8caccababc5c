// The pixel rules of FillRect, FrameRect and LineTo, with clipping at every
// side, as one table run on each kind of target: a bottom-up and a top-down
// 24-bit DIB section, and a 32-bit client image.
#include "dib_canvas.h"
#include "image_check.h"

#include "core/window_dc.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 10;
constexpr COLORREF kInk = RGB(0xC0, 0x20, 0x40);
constexpr uint32_t kInkPixel = 0xC02040;  // the same colour as 0x00RRGGBB

struct Box {
    int left, top, right, bottom;  // right and bottom excluded
};
struct Point {
    int x, y;
};

struct RuleCase {
    const char* name;
    std::function<void(HDC)> draw;
    std::vector<Box> boxes;     // the expected ink, as boxes...
    std::vector<Point> points;  // ...and single pixels
};

void Fill(HDC dc, int l, int t, int r, int b)
{
    RECT rect;
    SetRect(&rect, l, t, r, b);
    HBRUSH brush = CreateSolidBrush(kInk);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, int l, int t, int r, int b)
{
    RECT rect;
    SetRect(&rect, l, t, r, b);
    HBRUSH brush = CreateSolidBrush(kInk);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

const RuleCase kCases[] = {
    {"FillInside", [](HDC dc) { Fill(dc, 2, 3, 5, 7); }, {{2, 3, 5, 7}}, {}},
    {"FillOnePixel", [](HDC dc) { Fill(dc, 4, 4, 5, 5); }, {}, {{4, 4}}},
    {"FillEmptyWidth", [](HDC dc) { Fill(dc, 3, 2, 3, 8); }, {}, {}},
    {"FillEmptyHeight", [](HDC dc) { Fill(dc, 2, 5, 9, 5); }, {}, {}},
    {"FillInverted", [](HDC dc) { Fill(dc, 6, 6, 2, 2); }, {}, {}},
    {"FillClippedLeft", [](HDC dc) { Fill(dc, -3, 2, 2, 4); }, {{0, 2, 2, 4}}, {}},
    {"FillClippedTop", [](HDC dc) { Fill(dc, 2, -5, 4, 1); }, {{2, 0, 4, 1}}, {}},
    {"FillClippedRight", [](HDC dc) { Fill(dc, 9, 2, 20, 4); }, {{9, 2, 12, 4}}, {}},
    {"FillClippedBottom", [](HDC dc) { Fill(dc, 2, 8, 4, 30); }, {{2, 8, 4, 10}}, {}},
    {"FillClippedEverySide", [](HDC dc) { Fill(dc, -5, -5, 50, 50); }, {{0, 0, kWidth, kHeight}}, {}},
    {"FillEndingAtLeftEdge", [](HDC dc) { Fill(dc, -5, 0, 0, 5); }, {}, {}},
    {"FillStartingAtRightEdge", [](HDC dc) { Fill(dc, kWidth, 0, kWidth + 3, 5); }, {}, {}},
    {"FillExtremeCoordinates", [](HDC dc) { Fill(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
     {{0, 0, kWidth, kHeight}}, {}},
    {"FrameInside", [](HDC dc) { Frame(dc, 2, 2, 7, 6); },
     {{2, 2, 7, 3}, {2, 5, 7, 6}, {2, 2, 3, 6}, {6, 2, 7, 6}}, {}},
    {"FrameOneWide", [](HDC dc) { Frame(dc, 3, 2, 4, 7); }, {{3, 2, 4, 7}}, {}},
    {"FrameOneHigh", [](HDC dc) { Frame(dc, 1, 4, 8, 5); }, {{1, 4, 8, 5}}, {}},
    {"FrameTwoByTwo", [](HDC dc) { Frame(dc, 5, 5, 7, 7); }, {{5, 5, 7, 7}}, {}},
    {"FrameEmpty", [](HDC dc) { Frame(dc, 4, 4, 4, 9); }, {}, {}},
    {"FrameInverted", [](HDC dc) { Frame(dc, 8, 8, 2, 2); }, {}, {}},
    {"FrameClippedLeftAndTop", [](HDC dc) { Frame(dc, -2, -1, 4, 5); }, {{0, 4, 4, 5}, {3, 0, 4, 5}}, {}},
    {"FrameClippedRightAndBottom", [](HDC dc) { Frame(dc, 8, 7, 15, 13); }, {{8, 7, 12, 8}, {8, 7, 9, 10}}, {}},
    {"FrameAroundTheCanvas", [](HDC dc) { Frame(dc, -1, -1, kWidth + 1, kHeight + 1); }, {}, {}},
    {"FrameOnTheCanvasEdges", [](HDC dc) { Frame(dc, 0, 0, kWidth, kHeight); },
     {{0, 0, kWidth, 1}, {0, kHeight - 1, kWidth, kHeight}, {0, 0, 1, kHeight}, {kWidth - 1, 0, kWidth, kHeight}}, {}},
    {"LineRightEndExcluded", [](HDC dc) { Line(dc, 1, 2, 6, 2); }, {{1, 2, 6, 3}}, {}},
    {"LineLeftEndExcluded", [](HDC dc) { Line(dc, 6, 2, 1, 2); }, {{2, 2, 7, 3}}, {}},
    {"LineDownEndExcluded", [](HDC dc) { Line(dc, 3, 1, 3, 5); }, {{3, 1, 4, 5}}, {}},
    {"LineUpEndExcluded", [](HDC dc) { Line(dc, 3, 5, 3, 1); }, {{3, 2, 4, 6}}, {}},
    {"LineOfLengthOne", [](HDC dc) { Line(dc, 7, 7, 8, 7); }, {}, {{7, 7}}},
    {"LineToItsStart", [](HDC dc) { Line(dc, 5, 5, 5, 5); }, {}, {}},
    {"LineDiagonal", [](HDC dc) { Line(dc, 0, 0, 4, 4); }, {}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"LineDiagonalUpLeft", [](HDC dc) { Line(dc, 4, 4, 0, 0); }, {}, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
    {"LineShallow", [](HDC dc) { Line(dc, 0, 0, 6, 2); }, {}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
    {"LineSteep", [](HDC dc) { Line(dc, 1, 0, 3, 6); }, {}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 5}}},
    {"LineClippedLeftAndRight", [](HDC dc) { Line(dc, -5, 3, 20, 3); }, {{0, 3, kWidth, 4}}, {}},
    {"LineClippedTopAndBottom", [](HDC dc) { Line(dc, 4, -10, 4, 50); }, {{4, 0, 5, kHeight}}, {}},
    {"LineEndingOnTheRightEdge", [](HDC dc) { Line(dc, 8, 1, kWidth, 1); }, {{8, 1, kWidth, 2}}, {}},
    {"LineOutsideAbove", [](HDC dc) { Line(dc, 0, -1, kWidth, -1); }, {}, {}},
    {"LineOutsideRight", [](HDC dc) { Line(dc, kWidth, 0, kWidth, kHeight); }, {}, {}},
    {"LineDiagonalClippedAtTheCorner", [](HDC dc) { Line(dc, -2, -2, 3, 3); }, {}, {{0, 0}, {1, 1}, {2, 2}}},
    {"LineFromFarAway", [](HDC dc) { Line(dc, INT_MIN, 5, INT_MAX, 5); }, {{0, 5, kWidth, 6}}, {}},
    {"LineDiagonalFromFarAway", [](HDC dc) { Line(dc, INT_MIN / 2, INT_MIN / 2, 3, 3); }, {},
     {{0, 0}, {1, 1}, {2, 2}}},
};

enum class Target { DibBottomUp, DibTopDown, ClientImage };

const char* TargetName(Target target);

void PrintTo(Target target, std::ostream* os)
{
    *os << TargetName(target);
}

const char* TargetName(Target target)
{
    switch (target) {
    case Target::DibBottomUp:
        return "DibBottomUp";
    case Target::DibTopDown:
        return "DibTopDown";
    case Target::ClientImage:
        return "ClientImage";
    }
    return "";
}

// Runs `draw` on a black target of the given kind and returns its pixels.
TestImage DrawOn(Target target, const std::function<void(HDC)>& draw)
{
    if (target == Target::ClientImage) {
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0);
        const RECT whole = {0, 0, kWidth, kHeight};
        HDC dc = CoreCreateImageDC(pixels.data(), kWidth, kHeight, kWidth * 4, &whole, 1);
        EXPECT_NE(nullptr, dc);
        draw(dc);
        CoreReleaseImageDC(dc);
        TestImage image(kWidth, kHeight);
        image.pixels = pixels;
        return image;
    }
    const bool bottomUp = target == Target::DibBottomUp;
    DibCanvas canvas(kWidth, bottomUp ? kHeight : -kHeight);
    EXPECT_NE(nullptr, canvas.bits);
    draw(canvas.dc);
    return canvas.Image();
}

class RasterRules : public ::testing::TestWithParam<std::tuple<RuleCase, Target>> {};

TEST_P(RasterRules, LightExactlyTheExpectedPixels)
{
    const RuleCase& rule = std::get<0>(GetParam());
    const Target target = std::get<1>(GetParam());
    TestImage expected(kWidth, kHeight);
    for (const Box& b : rule.boxes)
        FillImageRect(expected, b.left, b.top, b.right, b.bottom, kInkPixel);
    for (const Point& p : rule.points)
        expected.at(p.x, p.y) = kInkPixel;
    const std::string name = std::string(rule.name) + "-" + TargetName(target);
    EXPECT_TRUE(ImagesEqual(expected, DrawOn(target, rule.draw), name));
}

INSTANTIATE_TEST_SUITE_P(Table, RasterRules,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Target::DibBottomUp, Target::DibTopDown,
                                                              Target::ClientImage)),
                         [](const ::testing::TestParamInfo<RasterRules::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    TargetName(std::get<1>(info.param));
                         });

// Fills take different paths for short, medium and long rows and for greys;
// every width from one pixel to past the longest short path must come out
// exact, with nothing written beside it.
class FillWidths : public ::testing::TestWithParam<Target> {};

TEST_P(FillWidths, FillExactlyTheirColumnsAtEveryWidth)
{
    const int width = 120, height = 3, left = 5;
    const struct {
        COLORREF colour;
        uint32_t pixel;
    } colours[] = {{RGB(0x12, 0x34, 0x56), 0x123456}, {RGB(0x80, 0x80, 0x80), 0x808080}};
    for (const auto& c : colours)
        for (int w = 1; w <= width - left - 1; ++w) {
            TestImage actual;
            const auto draw = [&](HDC dc) {
                RECT r;
                SetRect(&r, left, 1, left + w, 3);
                HBRUSH brush = CreateSolidBrush(c.colour);
                FillRect(dc, &r, brush);
                DeleteObject(brush);
            };
            if (GetParam() == Target::ClientImage) {
                std::vector<uint32_t> pixels(size_t(width) * height, 0);
                const RECT whole = {0, 0, width, height};
                HDC dc = CoreCreateImageDC(pixels.data(), width, height, width * 4, &whole, 1);
                draw(dc);
                CoreReleaseImageDC(dc);
                actual = TestImage(width, height);
                actual.pixels = pixels;
            } else {
                DibCanvas canvas(width, GetParam() == Target::DibBottomUp ? height : -height);
                draw(canvas.dc);
                actual = canvas.Image();
            }
            TestImage expected(width, height);
            FillImageRect(expected, left, 1, left + w, 3, c.pixel);
            ASSERT_TRUE(ImagesEqual(expected, actual, std::string("FillWidth-") + TargetName(GetParam())))
                << "width " << w;
        }
}

INSTANTIATE_TEST_SUITE_P(Targets, FillWidths,
                         ::testing::Values(Target::DibBottomUp, Target::DibTopDown, Target::ClientImage),
                         [](const ::testing::TestParamInfo<Target>& info) { return TargetName(info.param); });

// A bottom-up DIB keeps the bottom row first in memory, each pixel as blue,
// green, red, each row padded to four bytes; the padding is never written.
TEST(DibByteOrder, BottomRowComesFirstInBlueGreenRedOrder)
{
    DibCanvas canvas(3, 2);
    ASSERT_NE(nullptr, canvas.bits);
    RECT topLeft;
    SetRect(&topLeft, 0, 0, 1, 1);
    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    FillRect(canvas.dc, &topLeft, brush);
    RECT bottomRow;
    SetRect(&bottomRow, 0, 1, 3, 2);
    HBRUSH other = CreateSolidBrush(RGB(0xA0, 0xB0, 0xC0));
    FillRect(canvas.dc, &bottomRow, other);
    DeleteObject(brush);
    DeleteObject(other);

    const auto* bytes = static_cast<const uint8_t*>(canvas.bits);
    const std::vector<uint8_t> actual(bytes, bytes + 24);
    const std::vector<uint8_t> expected = {
        0xC0, 0xB0, 0xA0, 0xC0, 0xB0, 0xA0, 0xC0, 0xB0, 0xA0, 0, 0, 0,  // bottom row
        0x33, 0x22, 0x11, 0,    0,    0,    0,    0,    0,    0, 0, 0,  // top row
    };
    EXPECT_EQ(expected, actual);
}

// A client image DC writes only inside its clip rectangles, which may overlap.
TEST(ImageDcClip, FillsOnlyInsideTheClipRectangles)
{
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0x123456);
    const RECT clip[] = {{1, 1, 5, 4}, {3, 2, 7, 6}, {9, 8, 30, 30}, {-4, -4, 1, 1}};
    HDC dc = CoreCreateImageDC(pixels.data(), kWidth, kHeight, kWidth * 4, clip, 4);
    ASSERT_NE(nullptr, dc);
    Fill(dc, -100, -100, 100, 100);
    Line(dc, 0, 5, kWidth, 5);
    CoreReleaseImageDC(dc);

    TestImage expected(kWidth, kHeight, 0x123456);
    FillImageRect(expected, 1, 1, 5, 4, kInkPixel);
    FillImageRect(expected, 3, 2, 7, 6, kInkPixel);
    FillImageRect(expected, 9, 8, kWidth, kHeight, kInkPixel);
    FillImageRect(expected, 0, 0, 1, 1, kInkPixel);
    TestImage actual(kWidth, kHeight);
    actual.pixels = pixels;
    EXPECT_TRUE(ImagesEqual(expected, actual, "ImageDcClip"));
}

// Rows of a client image may be further apart than its width.
TEST(ImageDcClip, KeepsToItsRowsWhenTheStrideIsWider)
{
    const int stride = (kWidth + 3) * 4;
    std::vector<uint32_t> pixels(size_t(kWidth + 3) * kHeight, 0x777777);
    const RECT whole = {0, 0, kWidth, kHeight};
    HDC dc = CoreCreateImageDC(pixels.data(), kWidth, kHeight, stride, &whole, 1);
    ASSERT_NE(nullptr, dc);
    Fill(dc, 0, 0, 100, 100);
    CoreReleaseImageDC(dc);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth + 3; ++x)
            ASSERT_EQ(x < kWidth ? kInkPixel : 0x777777u, pixels[size_t(y) * (kWidth + 3) + x]) << x << "," << y;
}

TEST(ImageDcClip, AnEmptyClipDrawsNothing)
{
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0x010203);
    HDC dc = CoreCreateImageDC(pixels.data(), kWidth, kHeight, kWidth * 4, nullptr, 0);
    ASSERT_NE(nullptr, dc);
    Fill(dc, 0, 0, kWidth, kHeight);
    EXPECT_EQ(CLR_INVALID, GetPixel(dc, 0, 0));
    CoreReleaseImageDC(dc);
    EXPECT_EQ(std::vector<uint32_t>(size_t(kWidth) * kHeight, 0x010203), pixels);
}

TEST(LineTo, MovesTheCurrentPositionToItsEndPoint)
{
    DibCanvas canvas(kWidth, kHeight);
    POINT previous = {-1, -1};
    MoveToEx(canvas.dc, 2, 3, nullptr);
    LineTo(canvas.dc, 7, 3);
    EXPECT_TRUE(MoveToEx(canvas.dc, 0, 0, &previous));
    EXPECT_EQ(7, previous.x);
    EXPECT_EQ(3, previous.y);
}

TEST(LineTo, ANullPenOnlyMoves)
{
    DibCanvas canvas(kWidth, kHeight);
    HGDIOBJ previousPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    MoveToEx(canvas.dc, 0, 4, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc, kWidth, 4));
    SelectObject(canvas.dc, previousPen);
    EXPECT_TRUE(ImagesEqual(TestImage(kWidth, kHeight), canvas.Image(), "NullPen"));
    POINT position;
    MoveToEx(canvas.dc, 0, 0, &position);
    EXPECT_EQ(kWidth, position.x);
}

TEST(LineTo, ANewMemoryDcDrawsWithTheBlackPenFromTheOrigin)
{
    DibCanvas canvas(kWidth, kHeight);
    RECT all = {0, 0, kWidth, kHeight};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    LineTo(canvas.dc, 3, 0);
    TestImage expected(kWidth, kHeight, 0xFFFFFF);
    FillImageRect(expected, 0, 0, 3, 1, 0x000000);
    EXPECT_TRUE(ImagesEqual(expected, canvas.Image(), "DefaultPen"));
}

TEST(FillRect, ANullBrushFillsNothingButSucceeds)
{
    DibCanvas canvas(kWidth, kHeight);
    RECT all = {0, 0, kWidth, kHeight};
    EXPECT_NE(0, FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    EXPECT_NE(0, FrameRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    EXPECT_TRUE(ImagesEqual(TestImage(kWidth, kHeight), canvas.Image(), "NullBrush"));
}

TEST(FillRect, UsesTheBrushGivenNotTheOneSelected)
{
    DibCanvas canvas(kWidth, kHeight);
    HBRUSH selected = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ previous = SelectObject(canvas.dc, selected);
    RECT all = {0, 0, kWidth, kHeight};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    SelectObject(canvas.dc, previous);
    DeleteObject(selected);
    EXPECT_TRUE(ImagesEqual(TestImage(kWidth, kHeight, 0x808080), canvas.Image(), "GivenBrush"));
}

TEST(FillRect, RefusesABadDcRectangleOrBrush)
{
    DibCanvas canvas(kWidth, kHeight);
    RECT all = {0, 0, kWidth, kHeight};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(0, FillRect(nullptr, &all, black));
    EXPECT_EQ(0, FillRect(canvas.dc, nullptr, black));
    EXPECT_EQ(0, FillRect(canvas.dc, &all, nullptr));
    EXPECT_EQ(0, FrameRect(canvas.dc, &all, reinterpret_cast<HBRUSH>(canvas.dc)));
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_FALSE(MoveToEx(nullptr, 1, 1, nullptr));
}

TEST(GetPixel, ReadsBackWhatWasDrawnAndRefusesOutside)
{
    DibCanvas canvas(kWidth, kHeight);
    Fill(canvas.dc, 2, 2, 3, 3);
    EXPECT_EQ(kInk, GetPixel(canvas.dc, 2, 2));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(canvas.dc, 3, 2));
    EXPECT_EQ(CLR_INVALID, GetPixel(canvas.dc, kWidth, 0));
    EXPECT_EQ(CLR_INVALID, GetPixel(canvas.dc, 0, -1));
}

TEST(SetRect, FillsTheFourMembersInOrder)
{
    RECT r = {};
    EXPECT_TRUE(SetRect(&r, 1, 2, 3, 4));
    EXPECT_EQ(1, r.left);
    EXPECT_EQ(2, r.top);
    EXPECT_EQ(3, r.right);
    EXPECT_EQ(4, r.bottom);
    EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
}

}  // namespace
