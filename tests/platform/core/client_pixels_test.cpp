// A client image resized in place: whatever the change of width and height,
// the old content stays at the top-left and every other pixel is black.
#include "core/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

struct ResizeCase {
    const char* name;
    int oldWidth, oldHeight, width, height;
};

void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << c.name;
}

// A different word for every old pixel, none of them black.
uint32_t Mark(int x, int y)
{
    return 0x00010000u * uint32_t(y + 1) + uint32_t(x + 1);
}

class ClientPixelsResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ClientPixelsResize, KeepsTheOldContentAtTheTopLeftAndBlackensTheRest)
{
    const ResizeCase& c = GetParam();
    ClientPixels pixels;
    pixels.Resize(0, 0, c.oldWidth, c.oldHeight);
    for (int y = 0; y < c.oldHeight; ++y)
        for (int x = 0; x < c.oldWidth; ++x)
            pixels.data()[size_t(y) * c.oldWidth + x] = Mark(x, y);

    pixels.Resize(c.oldWidth, c.oldHeight, c.width, c.height);

    if (c.width * c.height == 0) {
        EXPECT_EQ(nullptr, pixels.data());
        return;
    }
    ASSERT_NE(nullptr, pixels.data());
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const uint32_t expected = x < c.oldWidth && y < c.oldHeight ? Mark(x, y) : 0u;
            ASSERT_EQ(expected, pixels.data()[size_t(y) * c.width + x]) << "at (" << x << ", " << y << ")";
        }
    }
}

const ResizeCase kResizes[] = {
    {"FromNothing", 0, 0, 7, 5},
    {"Taller", 7, 5, 7, 9},
    {"Shorter", 7, 5, 7, 2},
    {"Wider", 7, 5, 12, 5},
    {"Narrower", 7, 5, 3, 5},
    {"WiderAndTaller", 7, 5, 12, 9},
    {"NarrowerAndShorter", 7, 5, 3, 2},
    {"WiderAndShorter", 7, 5, 30, 1},
    {"NarrowerAndTaller", 7, 5, 1, 30},
    {"SameCountOtherShape", 6, 4, 4, 6},
    {"ToNothing", 7, 5, 0, 5},
    // Large enough for the allocator to give the block pages of its own, as
    // a real window's image has.
    {"LargeTaller", 640, 455, 640, 480},
    {"LargeWider", 600, 480, 640, 480},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClientPixelsResize, ::testing::ValuesIn(kResizes),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

}  // namespace
