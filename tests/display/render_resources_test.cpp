#include "view_fixture.h"

#include "dib_canvas.h"

namespace {

using RenderResourcesTest = ViewTest;

// One pen and a brush per entry are made in every pass; all of them must be
// gone again when it returns.
TEST_F(RenderResourcesTest, TenThousandRendersHoldNoGdiObject)
{
    ApplyPalettePreset(1);
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>(i % 16);
    const DWORD before = LiveGdiObjects();
    for (int pass = 0; pass < 10000; ++pass)
        RenderPicture(NULL);
    EXPECT_EQ(before, LiveGdiObjects());
}

TEST_F(RenderResourcesTest, RendersWithEverySlotInUseHoldNoGdiObject)
{
    ApplyDistinctPalette(256);
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>(i);
    const DWORD before = LiveGdiObjects();
    for (int pass = 0; pass < 100; ++pass)
        RenderPicture(NULL);
    EXPECT_EQ(before, LiveGdiObjects());
}

}  // namespace
