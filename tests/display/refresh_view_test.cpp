#include "view_fixture.h"

#include "headless.h"

namespace {

// What the test window's paint handler saw.
int g_paints = 0;
RECT g_paintedArea;
uint32_t g_cellSeenWhilePainting = 0;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    ++g_paints;
    g_paintedArea = paint.rcPaint;
    g_cellSeenWhilePainting = ImageFromDib24(g_surface->m_pixels, kViewWidth, kViewHeight).at(58, 58);
    g_surface->Blit(dc, 0, 0, SRCCOPY);
    EndPaint(window, &paint);
    return 0;
}

class RefreshViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.lpszClassName = "RefreshViewTest";
        ASSERT_NE(0, RegisterClassA(&windowClass));
        window = CreateWindowExA(0, "RefreshViewTest", "view", WS_OVERLAPPEDWINDOW, 0, 0, 700, 600, NULL, NULL,
                                 NULL, NULL);
        ASSERT_NE(nullptr, window);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        g_paints = 0;
    }

    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
        ViewTest::TearDown();
    }

    HWND window = NULL;
};

// The view refresh renders, marks the whole client area and has it painted
// before it returns, so the window shows the change at once.
TEST_F(RefreshViewTest, RendersAndPaintsTheWholeWindowBeforeReturning)
{
    ApplyPalettePreset(1);
    g_cells[0] = 4;

    RefreshView(window);

    EXPECT_EQ(1, g_paints);
    EXPECT_EQ(PixelOf(RGB(0, 255, 0)), g_cellSeenWhilePainting);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.left, g_paintedArea.left);
    EXPECT_EQ(client.top, g_paintedArea.top);
    EXPECT_EQ(client.right, g_paintedArea.right);
    EXPECT_EQ(client.bottom, g_paintedArea.bottom);

    const HeadlessImage shown = HeadlessClientImage(window);
    ASSERT_LE(kViewWidth, shown.width);
    ASSERT_LE(kViewHeight, shown.height);
    TestImage onScreen(kViewWidth, kViewHeight);
    for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < kViewWidth; ++x)
            onScreen.at(x, y) = shown.pixels[size_t(y) * shown.width + x];
    EXPECT_TRUE(ImagesEqual(ExpectedView(CurrentState()), onScreen, TestName()));
}

}  // namespace
