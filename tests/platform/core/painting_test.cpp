// Painting: UpdateWindow sends WM_PAINT at once, the paint DC is clipped to
// the update region, the erase flag reaches the paint record, and a window
// that grows has only its uncovered part to paint.
#include "host.h"
#include "test_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const uint32_t kRed = 0xFF0000;   // RGB(255, 0, 0) in the client image
const uint32_t kBlue = 0x0000FF;  // RGB(0, 0, 255)

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(UpdateWindow, SendsPaintBeforeItReturnsOnlyWhenSomethingIsInvalid)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    UpdateWindow(window);
    EXPECT_EQ(0, CountSeen(WM_PAINT));

    const RECT part = {5, 6, 7, 8};
    InvalidateRect(window, &part, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(1, CountSeen(WM_PAINT));
    UpdateWindow(window);
    EXPECT_EQ(1, CountSeen(WM_PAINT));
}

TEST(UpdateWindow, FirstShowMakesTheWholeClientAreaInvalid)
{
    RegisterTestClass();
    HWND window = MakeTestWindow(0, 0, 120, 90);
    UpdateWindow(window);
    EXPECT_EQ(0, CountSeen(WM_PAINT));  // hidden: nothing to paint

    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    ASSERT_EQ(1u, g_log.paints.size());
    RECT client;
    GetClientRect(window, &client);
    EXPECT_TRUE(SameRect(client, g_log.paints[0].rcPaint));
    EXPECT_EQ(kRed, ClientPixel(window, 0, 0));
    EXPECT_EQ(kRed, ClientPixel(window, client.right - 1, client.bottom - 1));
}

// The procedure fills the whole client area; only the invalid parts take it.
TEST(BeginPaint, ClipsToTheUpdateRegionAndReportsItsBounds)
{
    RegisterTestClass();
    g_log.paintColour = RGB(0, 0, 255);
    HWND window = MakeShownTestWindow();
    g_log.paintColour = RGB(255, 0, 0);
    const RECT first = {10, 10, 20, 20};
    const RECT second = {30, 5, 40, 8};
    InvalidateRect(window, &first, FALSE);
    InvalidateRect(window, &second, FALSE);
    UpdateWindow(window);

    ASSERT_EQ(1u, g_log.paints.size());
    EXPECT_TRUE(SameRect(RECT{10, 5, 40, 20}, g_log.paints[0].rcPaint));
    EXPECT_EQ(kRed, ClientPixel(window, 10, 10));
    EXPECT_EQ(kRed, ClientPixel(window, 19, 19));
    EXPECT_EQ(kBlue, ClientPixel(window, 20, 19));
    EXPECT_EQ(kBlue, ClientPixel(window, 19, 20));
    EXPECT_EQ(kRed, ClientPixel(window, 30, 5));
    EXPECT_EQ(kRed, ClientPixel(window, 39, 7));
    EXPECT_EQ(kBlue, ClientPixel(window, 39, 8));
    // Inside the bounds but in neither rectangle.
    EXPECT_EQ(kBlue, ClientPixel(window, 25, 12));
    EXPECT_EQ(kBlue, ClientPixel(window, 0, 0));
}

TEST(BeginPaint, PaintWithNothingInvalidDrawsNothing)
{
    RegisterTestClass();
    g_log.paintColour = RGB(0, 0, 255);
    HWND window = MakeShownTestWindow();
    g_log.paintColour = RGB(255, 0, 0);
    SendMessageA(window, WM_PAINT, 0, 0);

    ASSERT_EQ(1u, g_log.paints.size());
    EXPECT_TRUE(SameRect(RECT{0, 0, 0, 0}, g_log.paints[0].rcPaint));
    EXPECT_EQ(kBlue, ClientPixel(window, 50, 50));
}

TEST(BeginPaint, InvalidatingAPartOutsideTheClientAreaAddsNothing)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    const RECT outside = {-30, -30, -1, -1};
    InvalidateRect(window, &outside, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(0, CountSeen(WM_PAINT));
}

struct EraseCase {
    const char* name;
    bool eraseAsked;
    bool brush;
    BOOL fErase;       // what the paint record says
    int eraseMessages;  // WM_ERASEBKGND sent by BeginPaint
};

class PaintErase : public ::testing::TestWithParam<EraseCase> {};

// A background brush lets the default procedure erase, so the paint record
// says the background is done; without one it is left to the paint.
TEST_P(PaintErase, RecordsTheFlagAndErasesOnlyWithABrush)
{
    const EraseCase& c = GetParam();
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RegisterTestClass(0, c.brush ? green : nullptr);
    HWND window = MakeShownTestWindow();
    g_log.paintByDefault = true;  // the paint itself draws nothing
    const RECT part = {0, 0, 10, 10};
    InvalidateRect(window, &part, c.eraseAsked ? TRUE : FALSE);
    PAINTSTRUCT paint;
    ASSERT_NE(nullptr, BeginPaint(window, &paint));
    EXPECT_EQ(c.fErase, paint.fErase);
    EXPECT_EQ(c.eraseMessages, CountSeen(WM_ERASEBKGND));
    EndPaint(window, &paint);
    EXPECT_EQ(c.brush && c.eraseAsked ? 0x00FF00u : kRed, ClientPixel(window, 5, 5));
    // Only the update region was erased.
    EXPECT_EQ(kRed, ClientPixel(window, 15, 15));
    DeleteObject(green);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintErase,
                         ::testing::Values(EraseCase{"NoEraseNoBrush", false, false, FALSE, 0},
                                           EraseCase{"EraseNoBrush", true, false, TRUE, 1},
                                           EraseCase{"NoEraseWithBrush", false, true, FALSE, 0},
                                           EraseCase{"EraseWithBrush", true, true, FALSE, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveWindow, GrowingInvalidatesOnlyTheUncoveredPart)
{
    RegisterTestClass();
    g_log.paintColour = RGB(0, 0, 255);
    HWND window = MakeShownTestWindow(200, 150);
    g_log.paintColour = RGB(255, 0, 0);
    RECT before;
    GetClientRect(window, &before);
    MoveWindow(window, 10, 10, 230, 170, TRUE);
    UpdateWindow(window);

    RECT after;
    GetClientRect(window, &after);
    EXPECT_EQ(before.right + 30, after.right);
    EXPECT_EQ(before.bottom + 20, after.bottom);
    ASSERT_EQ(1u, g_log.paints.size());
    EXPECT_TRUE(SameRect(after, g_log.paints[0].rcPaint));
    // The old content stays; the strips on the right and at the bottom are
    // painted anew.
    EXPECT_EQ(kBlue, ClientPixel(window, 0, 0));
    EXPECT_EQ(kBlue, ClientPixel(window, before.right - 1, before.bottom - 1));
    EXPECT_EQ(kRed, ClientPixel(window, before.right, 0));
    EXPECT_EQ(kRed, ClientPixel(window, 0, before.bottom));
    EXPECT_EQ(kRed, ClientPixel(window, after.right - 1, after.bottom - 1));
}

TEST(MoveWindow, ShrinkingOrMovingInvalidatesNothing)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow(200, 150);
    MoveWindow(window, 10, 10, 180, 140, TRUE);
    MoveWindow(window, 70, 90, 180, 140, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(0, CountSeen(WM_PAINT));
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_TRUE(SameRect(RECT{70, 90, 250, 230}, outer));
}

TEST(MoveWindow, WithoutRepaintInvalidatesNothing)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow(200, 150);
    MoveWindow(window, 10, 10, 260, 200, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(0, CountSeen(WM_PAINT));
}

TEST(MoveWindow, ClassThatRedrawsOnWidthRepaintsEverything)
{
    RegisterTestClass(CS_HREDRAW);
    g_log.paintColour = RGB(0, 0, 255);
    HWND window = MakeShownTestWindow(200, 150);
    g_log.paintColour = RGB(255, 0, 0);
    MoveWindow(window, 10, 10, 190, 150, TRUE);
    UpdateWindow(window);
    ASSERT_EQ(1u, g_log.paints.size());
    EXPECT_EQ(kRed, ClientPixel(window, 0, 0));
}

// The window manager resizing the window behaves like MoveWindow.
TEST(WindowResized, MaximizeAndRestoreRepaintWhatIsUncovered)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow(200, 150);
    RECT before;
    GetWindowRect(window, &before);
    DefWindowProcA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    UpdateWindow(window);

    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(kHeadlessScreenWidth - 2 * kHeadlessBorder, client.right);
    EXPECT_EQ(1, CountSeen(WM_PAINT));
    DefWindowProcA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    RECT restored;
    GetWindowRect(window, &restored);
    EXPECT_TRUE(SameRect(before, restored));
}

// What a backend does while a modal dialog runs: every window with
// something to paint is painted, and one with nothing is left alone.
TEST(DispatchPaints, PaintsEveryWindowThatNeedsItAndNoOther)
{
    RegisterTestClass();
    HWND grown = MakeShownTestWindow(200, 150);
    HWND untouched = MakeShownTestWindow(120, 90);
    g_log.paints.clear();
    g_log.paintColour = RGB(0, 0, 255);
    RECT outer;
    GetWindowRect(grown, &outer);
    RECT wider = outer;
    wider.right += 40;
    CoreWindowResized(grown, &wider);

    CoreDispatchPaints();
    ASSERT_EQ(1u, g_log.paints.size());
    RECT client;
    GetClientRect(grown, &client);
    EXPECT_EQ(kBlue, ClientPixel(grown, client.right - 1, 0));
    EXPECT_EQ(kRed, ClientPixel(grown, 0, 0));
    EXPECT_EQ(kRed, ClientPixel(untouched, 0, 0));

    CoreDispatchPaints();
    EXPECT_EQ(1u, g_log.paints.size());
}

TEST(EndPaint, PresentsThePaintedPart)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    std::vector<RECT> presented;
    HeadlessWatchPresent([&](HWND, const RECT& changed) { presented.push_back(changed); });
    const RECT part = {3, 4, 50, 60};
    InvalidateRect(window, &part, FALSE);
    UpdateWindow(window);
    HeadlessWatchPresent(nullptr);
    ASSERT_EQ(1u, presented.size());
    EXPECT_TRUE(SameRect(part, presented[0]));
}

TEST(GetDC, DrawsOnTheWholeClientImage)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    HDC dc = GetDC(window);
    ASSERT_NE(nullptr, dc);
    RECT all = {0, 0, 1000, 1000};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    ReleaseDC(window, dc);
    DeleteObject(blue);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(kBlue, ClientPixel(window, 0, 0));
    EXPECT_EQ(kBlue, ClientPixel(window, client.right - 1, client.bottom - 1));
}

}  // namespace
