// The update region's rectangle list: clipping, covering and collapsing.
#include "core/update_region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// RECT edges are half-open: columns 0 to 99 and rows 0 to 79 lie inside, so a rectangle whose left
// edge is 100 has nothing to add.
const RECT kBounds = {0, 0, 100, 80};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const std::vector<RECT>& rects)
{
    std::string text;
    for (const RECT& r : rects)
        text += "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + "}";
    return text;
}

// One run of RegionAdd calls. `added` goes in front to back, and `expected` is compared by
// position, so it fixes the order of the list and not just its contents.
struct RegionCase {
    const char* name;
    std::vector<RECT> added;
    std::vector<RECT> expected;
};

class UpdateRegionAdd : public ::testing::TestWithParam<RegionCase> {};

// The size check must be fatal, because the loop after it indexes region.rects by the expected
// count and would read past the end of a shorter list.
TEST_P(UpdateRegionAdd, KeepsExactlyTheUncoveredRectangles)
{
    UpdateRegion region;
    for (const RECT& r : GetParam().added)
        RegionAdd(&region, r, kBounds);

    const std::vector<RECT>& expected = GetParam().expected;
    ASSERT_EQ(expected.size(), region.rects.size()) << Describe(region.rects);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SameRect(expected[i], region.rects[i])) << Describe(region.rects);
}

// Order matters in CoveringReplaces: adding {0,0,50,50} drops {10,10,20,20}, which lies inside it,
// keeps {60,60,70,70}, and puts the new rectangle last. Partial overlap neither merges nor splits:
// the two rectangles sharing {20,20,30,30} both stay whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateRegionAdd,
    ::testing::Values(RegionCase{"ClippedToTheBounds", {{-10, -5, 20, 20}}, {{0, 0, 20, 20}}},
                      RegionCase{"ClippedOnTheFarSides", {{90, 70, 120, 95}}, {{90, 70, 100, 80}}},
                      RegionCase{"EmptyAddsNothing", {{5, 5, 5, 10}, {5, 5, 10, 5}, {9, 9, 3, 3}}, {}},
                      RegionCase{"OutsideAddsNothing", {{100, 0, 120, 10}, {-20, -20, 0, 0}}, {}},
                      RegionCase{"CoveredAddsNothing", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
                      RegionCase{"SameTwiceIsOnce", {{1, 2, 3, 4}, {1, 2, 3, 4}}, {{1, 2, 3, 4}}},
                      RegionCase{"CoveringReplaces",
                                 {{10, 10, 20, 20}, {60, 60, 70, 70}, {0, 0, 50, 50}},
                                 {{60, 60, 70, 70}, {0, 0, 50, 50}}},
                      RegionCase{"OverlappingBothKept", {{0, 0, 30, 30}, {20, 20, 50, 50}},
                                 {{0, 0, 30, 30}, {20, 20, 50, 50}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rectangles are one pixel each, stepping from {0,0,1,1} to {38,19,39,20}. Each starts one
// column past the end of the last, so none covers another and only the limit of 16 entries can
// shorten the list.
TEST(UpdateRegion, ManySmallRectanglesCollapseToTheirBoundingBox)
{
    UpdateRegion region;
    for (int i = 0; i < 20; ++i)
        RegionAdd(&region, RECT{2 * i, i, 2 * i + 1, i + 1}, kBounds);

    // Never less than what was added: every rectangle lies inside.
    ASSERT_FALSE(RegionEmpty(region));
    EXPECT_GE(16u, region.rects.size());
    const RECT box = RegionBounds(region);
    EXPECT_TRUE(SameRect(RECT{0, 0, 39, 20}, box));
    for (int i = 0; i < 20; ++i) {
        const RECT added = {2 * i, i, 2 * i + 1, i + 1};
        bool inside = false;
        // One entry must hold the whole added rectangle; being covered by several entries together
        // does not count.
        for (const RECT& r : region.rects)
            inside |= r.left <= added.left && r.top <= added.top && added.right <= r.right && added.bottom <= r.bottom;
        EXPECT_TRUE(inside) << i;
    }
}

// The bounds of an empty region are all zero. With two rectangles each edge is the outermost one:
// left and top are 10 and 5, the smaller values, right and bottom are 90 and 50, the larger.
TEST(UpdateRegion, BoundsOfDisjointRectanglesAndClear)
{
    UpdateRegion region;
    EXPECT_TRUE(SameRect(RECT{0, 0, 0, 0}, RegionBounds(region)));
    RegionAdd(&region, RECT{10, 40, 20, 50}, kBounds);
    RegionAdd(&region, RECT{70, 5, 90, 8}, kBounds);
    EXPECT_TRUE(SameRect(RECT{10, 5, 90, 50}, RegionBounds(region)));
    RegionClear(&region);
    EXPECT_TRUE(RegionEmpty(region));
}

}  // namespace
