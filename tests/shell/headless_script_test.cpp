// The headless script turns each step into the messages a user's action
// posts, one step each time the program waits.
#include "test_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StepCase {
    const char* name;
    HeadlessStep step;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class ScriptStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(ScriptStep, PostsTheUsersMessage)
{
    const StepCase& c = GetParam();
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    HeadlessSetScript({c.step});

    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(window, m.hwnd);
    EXPECT_EQ(c.message, m.message);
    EXPECT_EQ(c.wParam, m.wParam);
    EXPECT_EQ(c.lParam, m.lParam);
}

const LPARAM kAlt = LPARAM(1) << 29;
const LPARAM kRepeat = LPARAM(1) << 30;

INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptStep,
    ::testing::Values(
        StepCase{"LeftPress", HeadlessLeftPress(12, 34), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34)},
        StepCase{"LeftPressWithShift", HeadlessLeftPress(5, 6, MK_SHIFT), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT,
                 MAKELPARAM(5, 6)},
        StepCase{"RightPressWithControl", HeadlessRightPress(7, 8, MK_CONTROL), WM_RBUTTONDOWN,
                 MK_RBUTTON | MK_CONTROL, MAKELPARAM(7, 8)},
        // A point left of the client area arrives as its 16-bit word.
        StepCase{"PressLeftOfTheClientArea", HeadlessLeftPress(-1, 3), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(0xFFFF, 3)},
        StepCase{"Key", HeadlessKey(VK_UP), WM_KEYDOWN, VK_UP, 1},
        StepCase{"AutoRepeatedKey", HeadlessKey(VK_DOWN, false, true), WM_KEYDOWN, VK_DOWN, 1 | kRepeat},
        StepCase{"KeyWithAlt", HeadlessKey(VK_F4, true), WM_SYSKEYDOWN, VK_F4, 1 | kAlt},
        StepCase{"CloseBox", HeadlessCloseBox(), WM_SYSCOMMAND, SC_CLOSE, 0},
        StepCase{"SysCommand", HeadlessSysCommand(SC_MINIMIZE), WM_SYSCOMMAND, SC_MINIMIZE, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Script, RunsOneStepEachTimeTheProgramWaits)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    int calls = 0;
    HeadlessSetScript({HeadlessCall([&] { ++calls; }), HeadlessLeftPress(1, 2), HeadlessCall([&] { ++calls; }),
                       HeadlessKey(VK_UP)});

    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(UINT(WM_LBUTTONDOWN), m.message);
    EXPECT_EQ(1, calls);
    PostMessageA(window, WM_USER, 0, 0);
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(UINT(WM_USER), m.message);  // no step ran: something was posted
    EXPECT_EQ(1, calls);
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(UINT(WM_KEYDOWN), m.message);
    EXPECT_EQ(2, calls);
}

TEST(ScriptDeathTest, CommandMissingFromTheMenuIsABrokenScript)
{
    EXPECT_DEATH(
        {
            RegisterTestClass();
            MakeShownTestWindow();
            HeadlessSetScript({HeadlessCommand(40003)});
            MSG m;
            GetMessageA(&m, nullptr, 0, 0);
        },
        "does not have");
}

}  // namespace
