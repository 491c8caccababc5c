// core's messages from what a backend reports in device terms: buttons with
// their MK_ flags and point, keys with the lParam of Alt, previous state and
// transition, menu commands by their items' states, and the close box.
#include "test_window.h"

#include "core/module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bits of a key message's lParam: 29 is set while Alt is down, 30 if the key was down before the
// message, and 31 when it is being released.
const LPARAM kAlt = LPARAM(1) << 29;
const LPARAM kWasDown = LPARAM(1) << 30;
// A released key was down before, so bit 30 goes with bit 31 and the value is 0xC0000000. The
// shift is made in an unsigned DWORD, which keeps a 64-bit LPARAM from being filled with sign
// bits.
const LPARAM kUp = LPARAM(DWORD(1) << 31) | kWasDown;

// ---- Buttons ----

struct ButtonCase {
    const char* name;
    HostButton button;
    bool down;
    int x;
    int y;
    // The kHostHeld flags of the buttons and modifier keys the backend reports as held, which may
    // or may not include the button that moved.
    unsigned held;
    SeenMessage posted;
};

class ButtonReports : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonReports, PostTheButtonsMessageWithItsFlagsAndPoint)
{
    const ButtonCase& c = GetParam();
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    EXPECT_TRUE(CoreButton(window, c.button, c.down, c.x, c.y, c.held));
    // Comparing the whole list also catches a second message posted for the same report.
    EXPECT_EQ(std::vector<SeenMessage>{c.posted}, PostedMessages(window));
}

// The expected flags follow from the held state with the moving button set on a press and cleared
// on a release. With left and right held, a left release drops left and leaves MK_RBUTTON. A left
// press with nothing held still gives MK_LBUTTON.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonReports,
    ::testing::Values(
        ButtonCase{"LeftDown", HostButton::Left, true, 3, 4, 0, {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)}},
        ButtonCase{"LeftUp", HostButton::Left, false, 3, 4, 0, {WM_LBUTTONUP, 0, MAKELPARAM(3, 4)}},
        // GDK tells the state before the event, the page after it; the
        // button that moved counts as core says either way.
        ButtonCase{"LeftUpWithTheStateBeforeIt", HostButton::Left, false, 3, 4, kHostHeldLeft,
                   {WM_LBUTTONUP, 0, MAKELPARAM(3, 4)}},
        ButtonCase{"LeftDownWithRightHeld", HostButton::Left, true, 3, 4, kHostHeldRight,
                   {WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(3, 4)}},
        ButtonCase{"LeftUpWithRightStillHeld", HostButton::Left, false, 3, 4, kHostHeldLeft | kHostHeldRight,
                   {WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(3, 4)}},
        ButtonCase{"MiddleDown", HostButton::Middle, true, 0, 0, 0, {WM_MBUTTONDOWN, MK_MBUTTON, 0}},
        ButtonCase{"MiddleUp", HostButton::Middle, false, 0, 0, kHostHeldMiddle, {WM_MBUTTONUP, 0, 0}},
        ButtonCase{"RightDownWithShiftAndControl", HostButton::Right, true, 200, 100,
                   kHostHeldShift | kHostHeldControl,
                   {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT | MK_CONTROL, MAKELPARAM(200, 100)}},
        ButtonCase{"RightUp", HostButton::Right, false, 5, 6, kHostHeldRight | kHostHeldShift,
                   {WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(5, 6)}},
        // Alt has no MK_ flag of its own.
        ButtonCase{"AltGivesNoFlag", HostButton::Left, true, 1, 1, kHostHeldAlt,
                   {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1)}},
        // Coordinates are 16-bit words, so a point above the client area
        // reads back as negative.
        ButtonCase{"PointAboveTheClientArea", HostButton::Left, true, 7, -2, 0,
                   {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 0xFFFE)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonReports, ToNoWindowPostNothing)
{
    // The handle is a made-up number, so the call has to find out that no such window exists and
    // report false.
    EXPECT_FALSE(CoreButton(reinterpret_cast<HWND>(uintptr_t(0x7FF0)), HostButton::Left, true, 1, 1, 0));
}

// ---- Keys ----

struct KeyReport {
    // Zero stands for a key that has no virtual key code, and such a report posts nothing.
    UINT virtualKey;
    bool down;
    unsigned held;
};

struct KeyCase {
    const char* name;
    // The order matters: whether a press counts as a repeat depends on the reports before it.
    std::vector<KeyReport> reports;
    std::vector<SeenMessage> posted;
};

class KeyReports : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyReports, PostKeyMessagesWithAltPreviousStateAndTransition)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    // The messages are read only after the last report, so their order is checked along with their
    // contents.
    for (const KeyReport& report : GetParam().reports)
        CoreKey(window, report.virtualKey, report.down, report.held);
    EXPECT_EQ(GetParam().posted, PostedMessages(window));
}

// Each expected lParam starts from a repeat count of 1, since repeats are posted one by one and
// not merged. Whether a message is a system key is decided at each report: F4 pressed under Alt
// gives WM_SYSKEYDOWN, but released after Alt it gives a plain WM_KEYUP.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyReports,
    ::testing::Values(
        KeyCase{"DownThenUp",
                {{VK_UP, true, 0}, {VK_UP, false, 0}},
                {{WM_KEYDOWN, VK_UP, 1}, {WM_KEYUP, VK_UP, 1 | kUp}}},
        KeyCase{"HeldKeyRepeats",
                {{VK_DOWN, true, 0}, {VK_DOWN, true, 0}, {VK_DOWN, true, 0}, {VK_DOWN, false, 0}},
                {{WM_KEYDOWN, VK_DOWN, 1},
                 {WM_KEYDOWN, VK_DOWN, 1 | kWasDown},
                 {WM_KEYDOWN, VK_DOWN, 1 | kWasDown},
                 {WM_KEYUP, VK_DOWN, 1 | kUp}}},
        KeyCase{"PressAfterTheReleaseIsNew",
                {{'A', true, 0}, {'A', false, 0}, {'A', true, 0}},
                {{WM_KEYDOWN, 'A', 1}, {WM_KEYUP, 'A', 1 | kUp}, {WM_KEYDOWN, 'A', 1}}},
        KeyCase{"AnotherHeldKeyMakesNoRepeat",
                {{VK_SHIFT, true, kHostHeldShift}, {'A', true, kHostHeldShift}},
                {{WM_KEYDOWN, VK_SHIFT, 1}, {WM_KEYDOWN, 'A', 1}}},
        KeyCase{"AltHeldMakesSystemKeys",
                {{VK_F4, true, kHostHeldAlt}, {VK_F4, false, kHostHeldAlt}},
                {{WM_SYSKEYDOWN, VK_F4, 1 | kAlt}, {WM_SYSKEYUP, VK_F4, 1 | kAlt | kUp}}},
        // The page says Alt is held only after Alt's own press, GDK only
        // before its release: Alt itself is a system key either way.
        KeyCase{"AltItself",
                {{VK_MENU, true, 0}, {VK_MENU, false, 0}},
                {{WM_SYSKEYDOWN, VK_MENU, 1 | kAlt}, {WM_SYSKEYUP, VK_MENU, 1 | kAlt | kUp}}},
        KeyCase{"AltLetGoBeforeTheKey",
                {{VK_MENU, true, 0}, {VK_F4, true, kHostHeldAlt}, {VK_MENU, false, kHostHeldAlt}, {VK_F4, false, 0}},
                {{WM_SYSKEYDOWN, VK_MENU, 1 | kAlt},
                 {WM_SYSKEYDOWN, VK_F4, 1 | kAlt},
                 {WM_SYSKEYUP, VK_MENU, 1 | kAlt | kUp},
                 {WM_KEYUP, VK_F4, 1 | kUp}}},
        KeyCase{"ShiftAndControlMakePlainKeys",
                {{VK_UP, true, kHostHeldShift | kHostHeldControl}},
                {{WM_KEYDOWN, VK_UP, 1}}},
        // A key let go that went down elsewhere still comes up here.
        KeyCase{"ReleaseOfAKeyNotSeenDown", {{VK_RETURN, false, 0}}, {{WM_KEYUP, VK_RETURN, 1 | kUp}}},
        KeyCase{"KeyWithoutAVirtualKeyPostsNothing", {{0, true, 0}, {0, false, 0}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyReports, AfterTheKeyboardWasLostAHeldKeyPressesAnew)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    CoreKey(window, VK_UP, true, 0);
    // Forgets which keys are down, as their releases may go elsewhere. Without this call the
    // second press would carry 1 | kWasDown like any repeat.
    CoreKeyboardLost(window);
    CoreKey(window, VK_UP, true, 0);
    EXPECT_EQ((std::vector<SeenMessage>{{WM_KEYDOWN, VK_UP, 1}, {WM_KEYDOWN, VK_UP, 1}}), PostedMessages(window));
}

// ---- Menu commands and the close box ----

HWND MakeWindowWithTheProgramsMenu()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = CoreModuleInstance();
    // The menu is named by its number on the class. CreateWindowExA below passes no menu of its
    // own, so the window takes this one.
    windowClass.lpszMenuName = MAKEINTRESOURCEA(102);
    windowClass.lpszClassName = "WithTheMenu";
    // Each case runs this again, so the class may already be registered. The result is not looked
    // at, and the caller checks the window handle instead.
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "WithTheMenu", "m", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                           CoreModuleInstance(), nullptr);
}

struct CommandCase {
    const char* name;
    UINT id;
    // Stands for both outcomes, the value CoreMenuChosen returns and whether a message is queued.
    bool posts;
};

class MenuCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MenuCommands, PostWmCommandOnlyForAnEnabledItem)
{
    const CommandCase& c = GetParam();
    HWND window = MakeWindowWithTheProgramsMenu();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(c.posts, CoreMenuChosen(window, c.id));
    std::vector<SeenMessage> expected;
    // A menu choice has 0 in the high word of wParam, and lParam is 0 because no control sent it.
    // If nothing is to be posted, the expected list stays empty.
    if (c.posts)
        expected.push_back(SeenMessage{WM_COMMAND, MAKEWPARAM(c.id, 0), 0});
    EXPECT_EQ(expected, PostedMessages(window));
}

// The refusals have different grounds: an item grayed itself, an item that sits in a grayed popup,
// and an id that the menu does not hold.
INSTANTIATE_TEST_SUITE_P(Commands, MenuCommands,
                         ::testing::Values(CommandCase{"New", 40003, true}, CommandCase{"Exit", 40001, true},
                                           CommandCase{"VersionInTheSecondPopup", 40002, true},
                                           CommandCase{"GrayedSaveAs", 40012, false},
                                           CommandCase{"GrayedItemOfAGrayedPopup", 40008, false},
                                           CommandCase{"NotInTheMenu", 12345, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuCommands, WindowWithoutAMenuHasNone)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    // This id is accepted for the program's menu, so here the refusal can only come from the
    // window having no menu.
    EXPECT_FALSE(CoreMenuChosen(window, 40003));
    EXPECT_TRUE(PostedMessages(window).empty());
}

TEST(CloseBox, PostsTheCloseCommand)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    EXPECT_TRUE(CoreCloseBox(window));
    // A choice from the window menu takes the same form as the close box: both are posted as
    // WM_SYSCOMMAND, told apart by wParam, and stay in the order they were made.
    EXPECT_TRUE(CoreWindowMenuChosen(window, SC_MAXIMIZE));
    EXPECT_EQ((std::vector<SeenMessage>{{WM_SYSCOMMAND, SC_CLOSE, 0}, {WM_SYSCOMMAND, SC_MAXIMIZE, 0}}), PostedMessages(window));
}

}  // namespace
