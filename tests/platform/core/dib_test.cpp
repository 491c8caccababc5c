// DIB sections: what CreateDIBSection makes and refuses, the failure hook,
// and the description GetObjectA gives.
#include "dib_canvas.h"
#include "testing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

struct StrideCase {
    LONG width;
    LONG height;
    LONG stride;
};

void PrintTo(const StrideCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height;
}

class DibStride : public ::testing::TestWithParam<StrideCase> {};

TEST_P(DibStride, RowsArePaddedToFourBytesAndDescribed)
{
    const StrideCase c = GetParam();
    const BITMAPINFO info = Dib24Info(c.width, c.height);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, dib);
    ASSERT_NE(nullptr, bits);

    const LONG height = c.height < 0 ? -c.height : c.height;
    const auto* bytes = static_cast<const uint8_t*>(bits);
    for (LONG i = 0; i < c.stride * height; ++i)
        ASSERT_EQ(0, bytes[i]) << "byte " << i << " is not zeroed";

    BITMAP description;
    std::memset(&description, 0xAB, sizeof description);
    EXPECT_EQ(int(sizeof(BITMAP)), GetObjectA(dib, sizeof(BITMAP), &description));
    EXPECT_EQ(0, description.bmType);
    EXPECT_EQ(c.width, description.bmWidth);
    EXPECT_EQ(height, description.bmHeight);
    EXPECT_EQ(c.stride, description.bmWidthBytes);
    EXPECT_EQ(1, description.bmPlanes);
    EXPECT_EQ(24, description.bmBitsPixel);
    EXPECT_EQ(bits, description.bmBits);
    EXPECT_TRUE(DeleteObject(dib));
}

INSTANTIATE_TEST_SUITE_P(Widths, DibStride,
                         ::testing::Values(StrideCase{1, 1, 4}, StrideCase{2, 3, 8}, StrideCase{3, 2, 12},
                                           StrideCase{4, 5, 12}, StrideCase{5, 1, 16}, StrideCase{640, 480, 1920},
                                           StrideCase{7, -3, 24}),
                         [](const ::testing::TestParamInfo<StrideCase>& info) {
                             const StrideCase& c = info.param;
                             return std::to_string(c.width) + "By" + std::to_string(c.height < 0 ? -c.height : c.height)
                                    + (c.height < 0 ? "TopDown" : "BottomUp");
                         });

struct RefusalCase {
    const char* name;
    LONG width;
    LONG height;
    WORD planes;
    WORD bitCount;
    DWORD compression;
    UINT usage;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class DibRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DibRefusal, GivesNoBitmapAndNoPixels)
{
    const RefusalCase c = GetParam();
    BITMAPINFO info = Dib24Info(c.width, c.height);
    info.bmiHeader.biPlanes = c.planes;
    info.bmiHeader.biBitCount = c.bitCount;
    info.bmiHeader.biCompression = c.compression;
    const DWORD before = LiveGdiObjects();
    int sentinel = 0;
    void* bits = &sentinel;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &info, c.usage, &bits, nullptr, 0));
    EXPECT_EQ(nullptr, bits);
    EXPECT_EQ(before, LiveGdiObjects());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DibRefusal,
    ::testing::Values(RefusalCase{"ThirtyTwoBits", 4, 4, 1, 32, BI_RGB, DIB_RGB_COLORS},
                      RefusalCase{"EightBits", 4, 4, 1, 8, BI_RGB, DIB_RGB_COLORS},
                      RefusalCase{"Compressed", 4, 4, 1, 24, 1, DIB_RGB_COLORS},
                      RefusalCase{"PaletteUsage", 4, 4, 1, 24, BI_RGB, 1},
                      RefusalCase{"TwoPlanes", 4, 4, 2, 24, BI_RGB, DIB_RGB_COLORS},
                      RefusalCase{"ZeroWidth", 0, 4, 1, 24, BI_RGB, DIB_RGB_COLORS},
                      RefusalCase{"NegativeWidth", -4, 4, 1, 24, BI_RGB, DIB_RGB_COLORS},
                      RefusalCase{"ZeroHeight", 4, 0, 1, 24, BI_RGB, DIB_RGB_COLORS},
                      RefusalCase{"AbsurdlyLarge", 40000, 40000, 1, 24, BI_RGB, DIB_RGB_COLORS},
                      RefusalCase{"WidestRow", INT_MAX, 1, 1, 24, BI_RGB, DIB_RGB_COLORS},
                      RefusalCase{"MostNegativeHeight", 4, INT_MIN, 1, 24, BI_RGB, DIB_RGB_COLORS}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(CreateDIBSection, RefusesAMissingHeaderOrAFileMapping)
{
    void* bits = nullptr;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0));
    const BITMAPINFO info = Dib24Info(4, 4);
    int section = 0;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, &section, 0));
    BITMAPINFO shortHeader = Dib24Info(4, 4);
    shortHeader.bmiHeader.biSize = 12;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &shortHeader, DIB_RGB_COLORS, &bits, nullptr, 0));
    EXPECT_EQ(nullptr, bits);
}

TEST(CreateDIBSection, FailsOnceWhenTheTestHookSaysSo)
{
    const BITMAPINFO info = Dib24Info(8, 8);
    const DWORD before = LiveGdiObjects();
    PlatformFailNextCreateDIBSection();
    int sentinel = 0;
    void* bits = &sentinel;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    EXPECT_EQ(nullptr, bits);
    EXPECT_EQ(before, LiveGdiObjects());

    HBITMAP next = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(nullptr, next);
    EXPECT_NE(nullptr, bits);
    EXPECT_EQ(before + 1, LiveGdiObjects());
    DeleteObject(next);
}

// A negative height makes the top row come first in memory.
TEST(CreateDIBSection, NegativeHeightIsTopDown)
{
    DibCanvas canvas(2, -2);
    ASSERT_NE(nullptr, canvas.bits);
    RECT topLeft = {0, 0, 1, 1};
    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    FillRect(canvas.dc, &topLeft, brush);
    DeleteObject(brush);
    const auto* bytes = static_cast<const uint8_t*>(canvas.bits);
    EXPECT_EQ(0x33, bytes[0]);
    EXPECT_EQ(0x22, bytes[1]);
    EXPECT_EQ(0x11, bytes[2]);
    EXPECT_EQ(0, bytes[8]);  // the second row, below
}

// With no buffer the size needed comes back; a buffer smaller than a BITMAP
// gets nothing, as on Windows; a larger one gets exactly one BITMAP.
TEST(GetObjectA, WritesOneWholeBitmapRecordOrNothing)
{
    const BITMAPINFO info = Dib24Info(5, 3);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, dib);

    EXPECT_EQ(int(sizeof(BITMAP)), GetObjectA(dib, 0, nullptr));

    unsigned char buffer[sizeof(BITMAP) + 8];
    std::memset(buffer, 0xAB, sizeof buffer);
    EXPECT_EQ(0, GetObjectA(dib, int(sizeof(BITMAP)) - 1, buffer));
    EXPECT_EQ(0, GetObjectA(dib, -1, buffer));
    for (unsigned char byte : buffer)
        ASSERT_EQ(0xAB, byte);

    EXPECT_EQ(int(sizeof(BITMAP)), GetObjectA(dib, int(sizeof buffer), buffer));
    for (size_t i = sizeof(BITMAP); i < sizeof buffer; ++i)
        EXPECT_EQ(0xAB, buffer[i]) << "byte " << i << " lies past the record";
    BITMAP description;
    std::memcpy(&description, buffer, sizeof description);
    EXPECT_EQ(5, description.bmWidth);
    EXPECT_EQ(bits, description.bmBits);
    DeleteObject(dib);
}

TEST(GetObjectA, DescribesNothingButBitmaps)
{
    BITMAP description = {};
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(0, GetObjectA(brush, sizeof description, &description));
    EXPECT_EQ(0, GetObjectA(nullptr, sizeof description, &description));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(0, GetObjectA(dc, sizeof description, &description));
    DeleteDC(dc);
    DeleteObject(brush);
    const BITMAPINFO info = Dib24Info(2, 2);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    DeleteObject(dib);
    EXPECT_EQ(0, GetObjectA(dib, sizeof description, &description));  // deleted
}

}  // namespace
