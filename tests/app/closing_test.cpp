// Every way of closing ends the same: the surface freed and g_surface null,
// the window gone, exit code 0, and no GDI object left over from the run.
#include "program_run.h"

#include "app/main_window.h"
#include "app/window_life.h"
#include "display/dib_surface.h"
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CloseCase {
    const char* name;
    HeadlessStep (*close)();
};

class Closing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Closing, FreesTheSurfaceAndEndsWithExitCode0)
{
    const DWORD objectsBefore = LiveGdiObjects();
    bool hadSurface = false;
    const int exitCode = RunProgram({
        // An unsaved change, which closing discards without asking.
        HeadlessLeftPress(CellX(1), CellY(1)),
        HeadlessCall([&] { hadSurface = g_surface != nullptr; }),
        GetParam().close(),
    });

    EXPECT_TRUE(hadSurface);
    EXPECT_EQ(0, exitCode);
    EXPECT_EQ(nullptr, g_surface);
    EXPECT_EQ(nullptr, HeadlessMainWindow());
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(objectsBefore, LiveGdiObjects());
}

HeadlessStep CloseBox()
{
    return HeadlessCloseBox();
}

HeadlessStep SystemMenuClose()
{
    return HeadlessSysCommand(SC_CLOSE);
}

HeadlessStep FileExit()
{
    return HeadlessCommand(40001);
}

HeadlessStep AltF4()
{
    return HeadlessKey(VK_F4, true);
}

// Sent, not posted: the close happens inside the call.
HeadlessStep CloseSentDirectly()
{
    return HeadlessCall([] {
        HWND window = HeadlessMainWindow();
        EXPECT_EQ(0, SendMessageA(window, WM_CLOSE, 0, 0));
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(nullptr, g_surface);
    });
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing,
                         ::testing::Values(CloseCase{"CloseBox", CloseBox}, CloseCase{"SystemMenu", SystemMenuClose},
                                           CloseCase{"FileExit", FileExit}, CloseCase{"AltF4", AltF4},
                                           CloseCase{"WmCloseSentDirectly", CloseSentDirectly}),
                         [](const auto& info) { return std::string(info.param.name); });

// The close commands only post WM_CLOSE: the window is still there when the
// command's handler has returned.
TEST(Closing, CloseCommandClosesOnlyOnceTheLoopDeliversTheClose)
{
    bool aliveAfterSend = false;
    RunProgram({
        HeadlessCall([&] {
            HWND window = HeadlessMainWindow();
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            aliveAfterSend = IsWindow(window) && g_surface;
        }),
    });
    EXPECT_TRUE(aliveAfterSend);
    EXPECT_EQ(nullptr, HeadlessMainWindow());
}

// After the close the window is gone, so neither a late paint nor a second
// close can reach the freed surface.
TEST(Closing, MessagesAfterTheCloseReachNothing)
{
    HWND closed = nullptr;
    RunProgram({
        HeadlessCall([&] {
            closed = HeadlessMainWindow();
            SendMessageA(closed, WM_CLOSE, 0, 0);
        }),
    });
    ASSERT_NE(nullptr, closed);
    EXPECT_EQ(0, SendMessageA(closed, WM_PAINT, 0, 0));
    EXPECT_EQ(0, SendMessageA(closed, WM_CLOSE, 0, 0));
    EXPECT_FALSE(PostMessageA(closed, WM_CLOSE, 0, 0));
    EXPECT_EQ(nullptr, g_surface);
}

// A window destroyed from outside is gone without WM_CLOSE; WM_DESTROY alone
// ends the loop, or the script would run out while the program waits. The
// surface, released only on WM_CLOSE, stays for the process's exit.
TEST(Closing, WindowDestroyedFromOutsideEndsTheProgramWithExitCode0)
{
    HWND window = nullptr;
    const int exitCode = RunProgram({
        HeadlessLeftPress(CellX(1), CellY(1)),
        HeadlessCall([&] { window = HeadlessMainWindow(); }),
        HeadlessDestroyedOutside(),
    });
    EXPECT_EQ(0, exitCode);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, HeadlessMainWindow());
    EXPECT_TRUE(HeadlessBoxes().empty());
}

// Without a surface the paint only validates and the fit moves nothing.
TEST(Closing, PaintAndFitWithoutASurfaceDoNothingHarmful)
{
    RECT outerBefore = {};
    RECT outerAfter = {};
    RunProgram({
        HeadlessCall([&] {
            HWND window = HeadlessMainWindow();
            DibSurface* surface = g_surface;
            g_surface = nullptr;
            GetWindowRect(window, &outerBefore);
            MoveWindow(window, outerBefore.left, outerBefore.top, 300, 300, TRUE);
            GetWindowRect(window, &outerBefore);
            SendMessageA(window, kFitMessage, 0, 0);
            GetWindowRect(window, &outerAfter);
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
            g_surface = surface;
        }),
        HeadlessCloseBox(),
    });
    EXPECT_EQ(outerBefore.right, outerAfter.right);
    EXPECT_EQ(outerBefore.bottom, outerAfter.bottom);
}

}  // namespace

namespace {

// The released surface is never reached again: a paint after the release
// copies nothing, and releasing twice frees once. Under the sanitizers a
// pointer left dangling would fail here.
TEST(Closing, ReleasedSurfaceIsNeverReachedAgain)
{
    TestImage before;
    TestImage after;
    const int exitCode = RunProgram({
        HeadlessCall([&] {
            HWND window = HeadlessMainWindow();
            before = ClientImage();
            EXPECT_EQ(1, ReleaseSurface(window));
            EXPECT_EQ(nullptr, g_surface);
            EXPECT_EQ(1, ReleaseSurface(window));
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
            SendMessageA(window, kFitMessage, 0, 0);
            after = ClientImage();
        }),
        HeadlessCloseBox(),
    });
    EXPECT_EQ(0, exitCode);
    EXPECT_EQ(before.pixels, after.pixels);
}

}  // namespace
