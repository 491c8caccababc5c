// DefWindowProcA: closing by WM_CLOSE, by the close command with or without
// its low bits, by Alt+F4, what the window menu's other commands ask of the
// backend, and nothing for the rest.
#include "test_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

struct CommandCase {
    const char* name;
    WPARAM command;
    LPARAM lParam;
    std::vector<HostShow> shows;  // the states the backend is asked for, in order
    bool opensMenuBar;            // whether the backend is asked to open the menu bar
};

class SystemCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(SystemCommands, AskTheBackendInItsOwnTerms)
{
    const CommandCase& c = GetParam();
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    const size_t showsBefore = HeadlessShowRequests().size();
    const size_t openingsBefore = HeadlessMenuBarOpenings().size();
    EXPECT_EQ(0, DefWindowProcA(window, WM_SYSCOMMAND, c.command, c.lParam));
    std::vector<HeadlessShow> expected;
    for (HostShow show : c.shows)
        expected.push_back({window, show});
    const std::vector<HeadlessShow>& shows = HeadlessShowRequests();
    EXPECT_EQ(expected, std::vector<HeadlessShow>(shows.begin() + showsBefore, shows.end()));
    const std::vector<HWND>& openings = HeadlessMenuBarOpenings();
    EXPECT_EQ(c.opensMenuBar ? std::vector<HWND>{window} : std::vector<HWND>{},
              std::vector<HWND>(openings.begin() + openingsBefore, openings.end()));
}

// The window menu is there only while the window is on screen; a state
// command for a hidden window leaves it hidden.
TEST(SystemCommands, ForAHiddenWindowAskNoState)
{
    RegisterTestClass();
    HWND window = MakeTestWindow(0, 0, 200, 150);
    const size_t before = HeadlessShowRequests().size();
    for (WPARAM command : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
        EXPECT_EQ(0, DefWindowProcA(window, WM_SYSCOMMAND, command, 0));
    EXPECT_EQ(before, HeadlessShowRequests().size());
    EXPECT_FALSE(IsWindowVisible(window));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SystemCommands,
    ::testing::Values(
        CommandCase{"Minimize", SC_MINIMIZE, 0, {HostShow::Minimized}, false},
        CommandCase{"Maximize", SC_MAXIMIZE, 0, {HostShow::Maximized}, false},
        CommandCase{"Restore", SC_RESTORE, 0, {HostShow::Restored}, false},
        CommandCase{"KeyMenu", SC_KEYMENU, 0, {}, true},
        // Alt with a letter names the menu by its mnemonic; the bar opens
        // at its first title all the same.
        CommandCase{"KeyMenuWithALetter", SC_KEYMENU, 'f', {}, true},
        // The low four bits are the system's: a command from the caption's
        // buttons or a double click on it carries some.
        CommandCase{"MaximizeWithLowBits", SC_MAXIMIZE | 0x2, 0, {HostShow::Maximized}, false},
        CommandCase{"MinimizeWithLowBits", SC_MINIMIZE | 0xF, 0, {HostShow::Minimized}, false},
        CommandCase{"RestoreWithLowBits", SC_RESTORE | 0x2, 0, {HostShow::Restored}, false},
        // Moving and sizing from the keyboard are the window manager's.
        CommandCase{"MoveAsksNothing", SC_MOVE, 0, {}, false},
        CommandCase{"SizeAsksNothing", SC_SIZE, 0, {}, false},
        CommandCase{"SizeFromAnEdgeAsksNothing", SC_SIZE | 0x8, 0, {}, false},
        // The close command closes through the window's own procedure.
        CommandCase{"CloseAsksNothing", SC_CLOSE, 0, {}, false},
        // The task list's command, which this layer leaves alone.
        CommandCase{"OtherCommandAsksNothing", 0xF130, 0, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemCommands, ForNoWindowAskNothing)
{
    const size_t shows = HeadlessShowRequests().size();
    const size_t openings = HeadlessMenuBarOpenings().size();
    EXPECT_EQ(0, DefWindowProcA(reinterpret_cast<HWND>(uintptr_t(0x7FF0)), WM_SYSCOMMAND, SC_MAXIMIZE, 0));
    EXPECT_EQ(0, DefWindowProcA(reinterpret_cast<HWND>(uintptr_t(0x7FF0)), WM_SYSCOMMAND, SC_KEYMENU, 0));
    EXPECT_EQ(shows, HeadlessShowRequests().size());
    EXPECT_EQ(openings, HeadlessMenuBarOpenings().size());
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
