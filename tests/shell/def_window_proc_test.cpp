// DefWindowProcA: closing by WM_CLOSE, by the close command with or without
// its low bits, by Alt+F4, and nothing for the rest.
#include "test_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const LPARAM kAlt = LPARAM(1) << 29;

struct DefaultCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool closes;            // the window is destroyed inside the call
    UINT sentFirst;         // the first message the default sends back, or 0
};

class DefaultProcedure : public ::testing::TestWithParam<DefaultCase> {};

// The test window leaves everything but WM_CREATE and WM_PAINT to
// DefWindowProcA, so what the default sends back comes round again.
TEST_P(DefaultProcedure, HandlesTheMessageAsTheSystemDoes)
{
    const DefaultCase& c = GetParam();
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    EXPECT_EQ(0, DefWindowProcA(window, c.message, c.wParam, c.lParam));

    EXPECT_EQ(!c.closes, IsWindow(window) != FALSE);
    EXPECT_EQ(c.closes ? 1 : 0, CountSeen(WM_DESTROY));
    if (c.sentFirst) {
        ASSERT_FALSE(g_log.messages.empty());
        EXPECT_EQ(c.sentFirst, g_log.messages[0].message);
    } else {
        EXPECT_TRUE(g_log.messages.empty());
    }
    MSG m;
    HeadlessSetScript({HeadlessCall([] { PostQuitMessage(0); })});
    // Nothing was posted: the default works by sending.
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DefaultProcedure,
    ::testing::Values(DefaultCase{"CloseDestroys", WM_CLOSE, 0, 0, true, WM_DESTROY},
                      DefaultCase{"CloseCommandSendsClose", WM_SYSCOMMAND, SC_CLOSE, 0, true, WM_CLOSE},
                      DefaultCase{"CloseCommandWithLowBitsSendsClose", WM_SYSCOMMAND, SC_CLOSE | 0xF, 0, true,
                                  WM_CLOSE},
                      DefaultCase{"AltF4SendsTheCloseCommand", WM_SYSKEYDOWN, VK_F4, 1 | kAlt, true, WM_SYSCOMMAND},
                      DefaultCase{"F4WithoutAltDoesNothing", WM_SYSKEYDOWN, VK_F4, 1, false, 0},
                      DefaultCase{"PlainF4DoesNothing", WM_KEYDOWN, VK_F4, 1, false, 0},
                      DefaultCase{"AltUpDoesNothing", WM_SYSKEYDOWN, VK_UP, 1 | kAlt, false, 0},
                      DefaultCase{"MinimizeDoesNotClose", WM_SYSCOMMAND, SC_MINIMIZE, 0, false, 0},
                      DefaultCase{"CommandDoesNothing", WM_COMMAND, 40009, 0, false, 0},
                      DefaultCase{"PressDoesNothing", WM_LBUTTONDOWN, MK_LBUTTON, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultProcedure, AltF4SendsTheCloseCommandAsItselfSays)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, 1 | kAlt);
    ASSERT_LE(2u, g_log.messages.size());
    EXPECT_EQ(UINT(WM_SYSCOMMAND), g_log.messages[0].message);
    EXPECT_EQ(WPARAM(SC_CLOSE), g_log.messages[0].wParam);
    EXPECT_EQ(UINT(WM_CLOSE), g_log.messages[1].message);
}

TEST(DefaultProcedure, PaintValidates)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    InvalidateRect(window, nullptr, FALSE);
    DefWindowProcA(window, WM_PAINT, 0, 0);
    UpdateWindow(window);
    EXPECT_EQ(0, CountSeen(WM_PAINT));
}

}  // namespace
