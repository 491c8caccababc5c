#include "display/dib_surface.h"

#include "dib_canvas.h"
#include "expected_view.h"
#include "image_check.h"
#include "testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

static_assert(std::has_virtual_destructor<DibSurface>::value, "a surface is deleted through its pointer");

void ExpectEmpty(const DibSurface& surface)
{
    EXPECT_EQ(nullptr, surface.m_memoryDc);
    EXPECT_EQ(nullptr, surface.m_bitmap);
    EXPECT_EQ(nullptr, surface.m_previousBitmap);
    EXPECT_EQ(nullptr, surface.m_pixels);
}

TEST(DibSurface, StartsEmpty)
{
    DibSurface surface;
    ExpectEmpty(surface);
}

TEST(DibSurface, CreateMakesAReadyBottomUpSurfaceOfTheGivenSize)
{
    DibSurface surface;
    ASSERT_EQ(1, surface.Create(640, 480, NULL));

    EXPECT_NE(nullptr, surface.m_memoryDc);
    EXPECT_NE(nullptr, surface.m_bitmap);
    EXPECT_NE(nullptr, surface.m_previousBitmap);
    EXPECT_NE(nullptr, surface.m_pixels);
    EXPECT_EQ(640, surface.m_description.bmWidth);
    EXPECT_EQ(480, surface.m_description.bmHeight);
    EXPECT_EQ(24, surface.m_description.bmBitsPixel);

    // Drawing through the DC reaches the pixels, bottom row first in memory.
    RECT top;
    SetRect(&top, 0, 0, 640, 1);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(surface.m_memoryDc, &top, red);
    DeleteObject(red);
    const auto* bytes = static_cast<const unsigned char*>(surface.m_pixels);
    const unsigned char* topRow = bytes + size_t(479) * 640 * 3;
    EXPECT_EQ(0, topRow[0]);
    EXPECT_EQ(0, topRow[1]);
    EXPECT_EQ(255, topRow[2]);
    EXPECT_EQ(0, bytes[2]);
}

TEST(DibSurface, CreateWithAReferenceDcIsReadyToo)
{
    HDC screen = GetDC(NULL);
    HDC reference = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    {
        DibSurface surface;
        EXPECT_EQ(1, surface.Create(32, 16, reference));
        EXPECT_NE(nullptr, surface.m_memoryDc);
        EXPECT_NE(reference, surface.m_memoryDc);
        EXPECT_EQ(32, surface.m_description.bmWidth);
        EXPECT_EQ(16, surface.m_description.bmHeight);
    }
    DeleteDC(reference);
}

TEST(DibSurface, RefusedDibSectionLeavesOnlyTheDcAndTheOldDescription)
{
    const DWORD before = LiveGdiObjects();
    {
        DibSurface surface;
        ASSERT_EQ(1, surface.Create(100, 50, NULL));
        PlatformFailNextCreateDIBSection();

        EXPECT_EQ(0, surface.Create(640, 480, NULL));

        EXPECT_NE(nullptr, surface.m_memoryDc);
        EXPECT_EQ(nullptr, surface.m_bitmap);
        EXPECT_EQ(nullptr, surface.m_previousBitmap);
        EXPECT_EQ(nullptr, surface.m_pixels);
        EXPECT_EQ(100, surface.m_description.bmWidth);
        EXPECT_EQ(50, surface.m_description.bmHeight);
        // The old DIB section is gone; only the new DC is held.
        EXPECT_EQ(before + 1, LiveGdiObjects());

        EXPECT_EQ(1, surface.Destroy());
        ExpectEmpty(surface);
        EXPECT_EQ(before, LiveGdiObjects());

        // A later Create starts over and succeeds.
        EXPECT_EQ(1, surface.Create(640, 480, NULL));
        EXPECT_EQ(640, surface.m_description.bmWidth);
    }
    EXPECT_EQ(before, LiveGdiObjects());
}

TEST(DibSurface, DeletingASurfaceWithARefusedDibSectionReleasesItsDc)
{
    const DWORD before = LiveGdiObjects();
    auto* surface = new DibSurface;
    PlatformFailNextCreateDIBSection();
    EXPECT_EQ(0, surface->Create(640, 480, NULL));
    EXPECT_NE(nullptr, surface->m_memoryDc);
    delete surface;
    EXPECT_EQ(before, LiveGdiObjects());
}

TEST(DibSurface, RepeatedCreateHoldsOneDcAndOneDibSection)
{
    const DWORD before = LiveGdiObjects();
    DibSurface surface;
    ASSERT_EQ(1, surface.Create(640, 480, NULL));
    const DWORD held = LiveGdiObjects();
    EXPECT_EQ(before + 2, held);

    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(1, surface.Create(64 + i, 48, NULL));
    EXPECT_EQ(held, LiveGdiObjects());
    EXPECT_EQ(68, surface.m_description.bmWidth);
    EXPECT_EQ(48, surface.m_description.bmHeight);
    EXPECT_NE(nullptr, surface.m_pixels);
}

TEST(DibSurface, DestroyTwiceReturnsOneAndReleasesEverything)
{
    const DWORD before = LiveGdiObjects();
    DibSurface surface;
    ASSERT_EQ(1, surface.Create(640, 480, NULL));

    EXPECT_EQ(1, surface.Destroy());
    ExpectEmpty(surface);
    EXPECT_EQ(before, LiveGdiObjects());
    EXPECT_EQ(1, surface.Destroy());
    ExpectEmpty(surface);
    EXPECT_EQ(before, LiveGdiObjects());
    // The description outlives Destroy.
    EXPECT_EQ(640, surface.m_description.bmWidth);
}

TEST(DibSurface, DestroyOnANewSurfaceReturnsOne)
{
    DibSurface surface;
    EXPECT_EQ(1, surface.Destroy());
    ExpectEmpty(surface);
}

TEST(DibSurface, DeletingThroughThePointerReleasesEverything)
{
    const DWORD before = LiveGdiObjects();
    DibSurface* surface = new DibSurface;
    ASSERT_EQ(1, surface->Create(640, 480, NULL));
    EXPECT_LT(before, LiveGdiObjects());
    delete surface;
    EXPECT_EQ(before, LiveGdiObjects());
}

TEST(DibSurface, BlitOnAnEmptySurfaceReturnsZeroAndDrawsNothing)
{
    DibCanvas destination(8, 8);
    destination.FillBytes(0x5A);
    ASSERT_NE(nullptr, destination.bits);

    DibSurface neverCreated;
    EXPECT_EQ(0, neverCreated.Blit(destination.dc, 0, 0, SRCCOPY));
    DibSurface destroyed;
    ASSERT_EQ(1, destroyed.Create(8, 8, NULL));
    destroyed.Destroy();
    EXPECT_EQ(0, destroyed.Blit(destination.dc, 0, 0, SRCCOPY));

    EXPECT_TRUE(ImagesEqual(TestImage(8, 8, 0x5A5A5A), destination.Image(), "BlitOnEmpty"));
}

// A destination larger than the surface, filled with a marker, shows the
// whole surface at (x, y) and the marker everywhere else.
TEST(DibSurface, BlitCopiesTheWholeSurfaceToThePoint)
{
    DibSurface surface;
    ASSERT_EQ(1, surface.Create(640, 480, NULL));
    TestImage pattern(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            pattern.at(x, y) = uint32_t(x) << 12 ^ uint32_t(y) * 0x0301;
    auto* bytes = static_cast<unsigned char*>(surface.m_pixels);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            unsigned char* p = bytes + (size_t(479 - y) * 640 + x) * 3;
            const uint32_t v = pattern.at(x, y);
            p[0] = static_cast<unsigned char>(v);
            p[1] = static_cast<unsigned char>(v >> 8);
            p[2] = static_cast<unsigned char>(v >> 16);
        }

    const int width = 700, height = 520, x0 = 37, y0 = 21;
    DibCanvas destination(width, height);
    destination.FillBytes(0xA5);
    ASSERT_NE(nullptr, destination.bits);

    EXPECT_NE(0, surface.Blit(destination.dc, x0, y0, SRCCOPY));

    TestImage expected(width, height, 0xA5A5A5);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            expected.at(x0 + x, y0 + y) = pattern.at(x, y);
    EXPECT_TRUE(ImagesEqual(expected, destination.Image(), "BlitToPoint"));
}

}  // namespace
