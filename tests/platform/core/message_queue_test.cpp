// The message queue: posted messages in order, then the quit message, then
// WM_PAINT for a window that needs it, and the backend's input only when
// there is nothing else.
#include "test_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const UINT kFirst = WM_USER + 1;
const UINT kSecond = WM_USER + 2;
const UINT kThird = WM_USER + 3;
const UINT kFromInput = WM_USER + 9;

// A script step that stands for the user: it posts one marker message.
HeadlessStep UserPosts(HWND window)
{
    return HeadlessCall([window] { PostMessageA(window, kFromInput, 0, 0); });
}

TEST(MessageQueue, PostedMessagesComeInOrderThenQuitThenPaint)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    PostMessageA(window, kFirst, 11, 12);
    PostMessageA(window, kSecond, 0, 0);
    PostQuitMessage(7);
    PostMessageA(window, kThird, 0, 0);
    InvalidateRect(window, nullptr, FALSE);

    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(window, m.hwnd);
    EXPECT_EQ(kFirst, m.message);
    EXPECT_EQ(WPARAM(11), m.wParam);
    EXPECT_EQ(LPARAM(12), m.lParam);
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(kSecond, m.message);
    // The quit waits for every posted message, also those after it.
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(kThird, m.message);
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(UINT(WM_QUIT), m.message);
    EXPECT_EQ(WPARAM(7), m.wParam);
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(UINT(WM_PAINT), m.message);
    EXPECT_EQ(window, m.hwnd);
}

TEST(MessageQueue, PaintComesOnlyOnceThePostedMessagesAreTaken)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    InvalidateRect(window, nullptr, FALSE);
    PostMessageA(window, kFirst, 0, 0);

    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(kFirst, m.message);
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(UINT(WM_PAINT), m.message);
}

// With nothing posted and nothing to paint, GetMessageA waits for the user,
// which here is the script.
TEST(MessageQueue, WaitsForInputWhenNothingIsPostedOrInvalid)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    HeadlessSetScript({UserPosts(window)});

    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(kFromInput, m.message);
}

// What a backend's wait asks while GetMessageA waits: whether a message that
// this GetMessageA takes is posted, the program has quit or a window needs
// painting. A resize that uncovers nothing, a message outside the filter
// and a paint of another window give it nothing to return.
TEST(MessageQueue, HasWorkOnlyForWhatTheWaitingGetMessageTakes)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow(200, 150);
    HWND other = MakeShownTestWindow(200, 150);
    RECT outer;
    GetWindowRect(window, &outer);
    std::vector<bool> answers;
    HeadlessSetScript({HeadlessCall([&] {
        answers.push_back(CoreHasWork());
        const RECT smaller = {outer.left, outer.top, outer.right - 20, outer.bottom - 20};
        CoreWindowResized(window, &smaller);
        answers.push_back(CoreHasWork());
        PostMessageA(window, kFirst, 0, 0);
        PostMessageA(other, kSecond, 0, 0);
        InvalidateRect(other, nullptr, FALSE);
        answers.push_back(CoreHasWork());
        CoreWindowResized(window, &outer);
        answers.push_back(CoreHasWork());
        PostMessageA(window, kSecond, 0, 0);
        answers.push_back(CoreHasWork());
    })});

    MSG m;
    ASSERT_TRUE(GetMessageA(&m, window, kSecond, kSecond));
    EXPECT_EQ(kSecond, m.message);
    EXPECT_EQ(window, m.hwnd);
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true}), answers);
    // What was left: the two posted messages, then the two paints.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
        DispatchMessageA(&m);
    }
    EXPECT_FALSE(CoreHasWork());
}

TEST(MessageQueue, HasWorkForAPaintAndForTheQuit)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow(200, 150);
    std::vector<bool> answers;
    HeadlessSetScript({HeadlessCall([&] {
                           answers.push_back(CoreHasWork());
                           InvalidateRect(window, nullptr, FALSE);
                           answers.push_back(CoreHasWork());
                       }),
                       HeadlessCall([&] {
                           answers.push_back(CoreHasWork());
                           PostQuitMessage(0);
                           answers.push_back(CoreHasWork());
                       })});
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(UINT(WM_PAINT), m.message);
    DispatchMessageA(&m);
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), answers);
}

// A dispatched WM_PAINT validates, so it comes once per invalidation; a
// paint left to DefWindowProcA validates too.
class DispatchedPaint : public ::testing::TestWithParam<bool> {};

TEST_P(DispatchedPaint, ValidatesTheWindow)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    g_log.paintByDefault = GetParam();
    InvalidateRect(window, nullptr, FALSE);
    HeadlessSetScript({UserPosts(window)});

    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    ASSERT_EQ(UINT(WM_PAINT), m.message);
    DispatchMessageA(&m);
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(kFromInput, m.message);
}

INSTANTIATE_TEST_SUITE_P(ByWhom, DispatchedPaint, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Default" : "Procedure"); });

TEST(MessageQueue, HiddenWindowGetsNoPaint)
{
    RegisterTestClass();
    HWND window = MakeTestWindow(0, 0, 100, 100);
    InvalidateRect(window, nullptr, TRUE);
    HeadlessSetScript({UserPosts(window)});

    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(kFromInput, m.message);
    EXPECT_EQ(0, CountSeen(WM_PAINT));
}

TEST(MessageQueue, DispatchCallsTheProcedureAndReturnsItsResult)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    g_log.createResult = 42;
    const MSG create = {window, WM_CREATE, 0, 0, 0, {0, 0}};
    EXPECT_EQ(42, DispatchMessageA(&create));
    const MSG toNobody = {nullptr, kFirst, 0, 0, 0, {0, 0}};
    EXPECT_EQ(0, DispatchMessageA(&toNobody));
    ASSERT_EQ(1u, g_log.messages.size());
}

TEST(MessageQueue, ThreadMessagesCarryNoWindow)
{
    RegisterTestClass();
    MakeShownTestWindow();
    EXPECT_TRUE(PostMessageA(nullptr, kFirst, 3, 4));
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(nullptr, m.hwnd);
    EXPECT_EQ(kFirst, m.message);
}

TEST(MessageQueue, TranslateReportsKeyMessagesOnly)
{
    const MSG key = {nullptr, WM_KEYDOWN, VK_UP, 1, 0, {0, 0}};
    const MSG sysKey = {nullptr, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29), 0, {0, 0}};
    const MSG press = {nullptr, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {0, 0}};
    EXPECT_TRUE(TranslateMessage(&key));
    EXPECT_TRUE(TranslateMessage(&sysKey));
    EXPECT_FALSE(TranslateMessage(&press));
}

TEST(MessageQueueDeathTest, ScriptRunningOutWhileWaitingAborts)
{
    EXPECT_DEATH(
        {
            RegisterTestClass();
            MakeShownTestWindow();
            HeadlessSetScript({});
            MSG m;
            GetMessageA(&m, nullptr, 0, 0);
        },
        "script ran out");
}

}  // namespace
