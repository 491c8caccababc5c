// The headless script reports each step to core as a real backend reports
// the user's action, one step each time the program waits: a press and a key
// go down and then up, so the program sees the stream a user makes.
#include "test_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct StepCase {
    const char* name;
    HeadlessStep step;
    std::vector<SeenMessage> posted;
};

class ScriptStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(ScriptStep, PostsTheStreamOfTheUsersAction)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    EXPECT_EQ(GetParam().posted, PostedMessages(window, {GetParam().step}));
}

const LPARAM kAlt = LPARAM(1) << 29;
const LPARAM kWasDown = LPARAM(1) << 30;
const LPARAM kUp = LPARAM(DWORD(1) << 31) | kWasDown;

INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptStep,
    ::testing::Values(
        StepCase{"LeftPress",
                 HeadlessLeftPress(12, 34),
                 {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34)}, {WM_LBUTTONUP, 0, MAKELPARAM(12, 34)}}},
        StepCase{"LeftPressWithShift",
                 HeadlessLeftPress(5, 6, kHostHeldShift),
                 {{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 6)}, {WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(5, 6)}}},
        StepCase{"RightPressWithControl",
                 HeadlessRightPress(7, 8, kHostHeldControl),
                 {{WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(7, 8)},
                  {WM_RBUTTONUP, MK_CONTROL, MAKELPARAM(7, 8)}}},
        // A point left of the client area arrives as its 16-bit word.
        StepCase{"PressLeftOfTheClientArea",
                 HeadlessLeftPress(-1, 3),
                 {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0xFFFF, 3)}, {WM_LBUTTONUP, 0, MAKELPARAM(0xFFFF, 3)}}},
        StepCase{"Key", HeadlessKey(VK_UP), {{WM_KEYDOWN, VK_UP, 1}, {WM_KEYUP, VK_UP, 1 | kUp}}},
        StepCase{"AutoRepeatedKey",
                 HeadlessKey(VK_DOWN, false, 2),
                 {{WM_KEYDOWN, VK_DOWN, 1},
                  {WM_KEYDOWN, VK_DOWN, 1 | kWasDown},
                  {WM_KEYDOWN, VK_DOWN, 1 | kWasDown},
                  {WM_KEYUP, VK_DOWN, 1 | kUp}}},
        StepCase{"KeyWithAlt",
                 HeadlessKey(VK_UP, true),
                 {{WM_SYSKEYDOWN, VK_UP, 1 | kAlt}, {WM_SYSKEYUP, VK_UP, 1 | kAlt | kUp}}},
        StepCase{"CloseBox", HeadlessCloseBox(), {{WM_SYSCOMMAND, SC_CLOSE, 0}}},
        StepCase{"SysCommand", HeadlessSysCommand(SC_MINIMIZE), {{WM_SYSCOMMAND, SC_MINIMIZE, 0}}}),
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
    // The press's release was in the queue before the program posted.
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(UINT(WM_LBUTTONUP), m.message);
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
