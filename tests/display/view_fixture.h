// A fresh picture state and a fresh 640 by 480 surface in g_surface for each
// view test, and the surface's pixels as a TestImage.
#ifndef PIXMORA_TEST_VIEW_FIXTURE_H
#define PIXMORA_TEST_VIEW_FIXTURE_H

#include "display/dib_surface.h"
#include "display/render.h"
#include "expected_view.h"
#include "image_check.h"
#include "picture/palettes.h"
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

inline void ResetPictureState()
{
    std::memset(g_cells, 0, sizeof g_cells);
    std::memset(g_palette, 0, sizeof g_palette);
    g_paletteCount = 0;
    g_currentColor = 0;
    g_presetIndex = 0;
    g_lastClickColumn = -1;
    g_lastClickRow = -1;
    g_lastClickTime = 0;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPictureState();
        g_surface = new DibSurface;
        ASSERT_EQ(1, g_surface->Create(kViewWidth, kViewHeight, NULL));
    }

    void TearDown() override
    {
        delete g_surface;
        g_surface = nullptr;
    }

    // Renders the current picture state and reads the surface back.
    TestImage Render()
    {
        EXPECT_EQ(0, RenderPicture(NULL));
        return Surface();
    }

    static TestImage Surface() { return ImageFromDib24(g_surface->m_pixels, kViewWidth, kViewHeight); }

    static ViewState CurrentState() { return ViewState{g_palette, g_paletteCount, g_cells, g_currentColor}; }

    // A file name for the images a failing comparison writes.
    static std::string TestName()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        return name;
    }
};

// A palette of 256 entries that are all distinct and none of them black,
// grey or white, so every swatch and cell can be told from the rest.
inline void ApplyDistinctPalette(int count)
{
    for (int i = 0; i < 256; ++i)
        g_palette[i] = RGB(i, 255 - i, 64);
    g_paletteCount = count;
}

#endif
