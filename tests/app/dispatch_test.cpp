// The window procedure's dispatch table, one row per case: what reaches a
// handler, with what result, and what is left to DefWindowProcA.
#include "program_run.h"

#include "app/main_window.h"
#include "display/dib_surface.h"
#include "picture/picture.h"
#include "testing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a row expects to have happened once the message was sent.
enum class Effect {
    Nothing,        // no state changed, the window is still there
    PresetUp,       // preset 2 became 3
    PresetDown,     // preset 2 became 1
    CellsCleared,   // the painted cell went back to 0
    CellPainted,    // the other cell took the current colour, 2
    NextColour,     // the current colour went from 2 to 3
    ClosePosted,    // the window is still there; the loop then closes it
    ClosedAtOnce,   // the window and the surface are gone already
    QuitPosted,     // the loop ends at once, the window still there
    Fitted,         // the client area is the surface's size
};

struct DispatchCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool toDefault;  // whether DefWindowProcA is called, with the same message
    Effect effect;
};

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

const int kPaintedColumn = 3;
const int kPaintedRow = 4;
const int kOtherColumn = 9;
const int kOtherRow = 10;

TEST_P(Dispatch, RoutesTheMessageAsTabled)
{
    const DispatchCase& row = GetParam();
    std::vector<MSG> defaults;
    LRESULT result = -12345;
    bool windowAfter = false;
    int presetAfter = 0;
    int colourAfter = -1;
    unsigned char cellAfter = 0xEE;
    unsigned char otherCellAfter = 0xEE;
    RECT clientAfter = {};
    bool surfaceAfter = false;

    const int exitCode = RunProgram({
        // A painted cell for New to clear, then a window that is out of the
        // fit size, so a second fit shows.
        HeadlessRightPress(400, 400),
        HeadlessLeftPress(CellX(kPaintedColumn), CellY(kPaintedRow)),
        HeadlessRightPress(400, 400),
        HeadlessCall([] {
            HWND window = HeadlessMainWindow();
            RECT outer;
            GetWindowRect(window, &outer);
            MoveWindow(window, outer.left, outer.top, 300, 200, TRUE);
        }),
        HeadlessCall([&] {
            HWND window = HeadlessMainWindow();
            PlatformRecordDefWindowProc(&defaults);
            result = SendMessageA(window, row.message, row.wParam, row.lParam);
            PlatformRecordDefWindowProc(nullptr);
            windowAfter = IsWindow(window) != FALSE;
            presetAfter = g_presetIndex;
            colourAfter = g_currentColor;
            cellAfter = g_cells[kPaintedColumn + 16 * kPaintedRow];
            otherCellAfter = g_cells[kOtherColumn + 16 * kOtherRow];
            GetClientRect(window, &clientAfter);
            surfaceAfter = g_surface != nullptr;
        }),
        // Ends a run whose window is still open, whatever the row did.
        HeadlessCall([] {
            if (IsWindow(HeadlessMainWindow()))
                PostMessageA(HeadlessMainWindow(), WM_CLOSE, 0, 0);
        }),
    });

    EXPECT_EQ(0, exitCode);
    EXPECT_EQ(0, result);
    if (row.toDefault) {
        ASSERT_LE(1u, defaults.size());
        EXPECT_EQ(row.message, defaults[0].message);
        EXPECT_EQ(row.wParam, defaults[0].wParam);
        EXPECT_EQ(row.lParam, defaults[0].lParam);
    } else {
        // Closing at once sends WM_DESTROY, which has a handler too; nothing
        // at all may reach the default procedure.
        EXPECT_TRUE(defaults.empty()) << "first message to DefWindowProcA: 0x" << std::hex << defaults[0].message;
    }

    const bool closed = row.effect == Effect::ClosedAtOnce;
    EXPECT_EQ(!closed, windowAfter);
    EXPECT_EQ(!closed, surfaceAfter);
    EXPECT_EQ(row.effect == Effect::PresetUp ? 3 : row.effect == Effect::PresetDown ? 1 : 2, presetAfter);
    const bool stepped = row.effect == Effect::PresetUp || row.effect == Effect::PresetDown;
    EXPECT_EQ(stepped ? 0 : row.effect == Effect::NextColour ? 3 : 2, colourAfter);
    // Every run ends with the window closed, except when only the quit was
    // posted.
    EXPECT_EQ(row.effect == Effect::QuitPosted, HeadlessMainWindow() != nullptr);
    if (!closed) {
        EXPECT_EQ(row.effect == Effect::CellsCleared ? 0 : 1, cellAfter);
        EXPECT_EQ(row.effect == Effect::CellPainted ? 2 : 0, otherCellAfter);
        EXPECT_EQ(row.effect == Effect::Fitted ? 640 : 300 - 2 * kHeadlessBorder, clientAfter.right);
    }
}

const LPARAM kAlt = LPARAM(1) << 29;
const LPARAM kPaintedPoint = MAKELPARAM(CellX(kPaintedColumn), CellY(kPaintedRow));
const LPARAM kOtherPoint = MAKELPARAM(CellX(kOtherColumn), CellY(kOtherRow));

INSTANTIATE_TEST_SUITE_P(
    Rows, Dispatch,
    ::testing::Values(
        DispatchCase{"PaintCopiesTheSurface", WM_PAINT, 0, 0, false, Effect::Nothing},
        DispatchCase{"CloseSentDirectlyClosesAtOnce", WM_CLOSE, 0, 0, false, Effect::ClosedAtOnce},
        DispatchCase{"DestroyPostsTheQuit", WM_DESTROY, 0, 0, false, Effect::QuitPosted},
        DispatchCase{"UpSteps", WM_KEYDOWN, VK_UP, 1, false, Effect::PresetUp},
        DispatchCase{"UpAutoRepeatedSteps", WM_KEYDOWN, VK_UP, 1 | (LPARAM(1) << 30), false, Effect::PresetUp},
        DispatchCase{"DownSteps", WM_KEYDOWN, VK_DOWN, 1, false, Effect::PresetDown},
        DispatchCase{"OtherKeyGoesToDefault", WM_KEYDOWN, VK_LEFT, 1, true, Effect::Nothing},
        DispatchCase{"CtrlNIsNoShortcut", WM_KEYDOWN, 'N', 1, true, Effect::Nothing},
        DispatchCase{"AltUpChangesNoPalette", WM_SYSKEYDOWN, VK_UP, 1 | kAlt, true, Effect::Nothing},
        DispatchCase{"AltDownChangesNoPalette", WM_SYSKEYDOWN, VK_DOWN, 1 | kAlt, true, Effect::Nothing},
        DispatchCase{"ExitPostsTheClose", WM_COMMAND, 40001, 0, false, Effect::ClosePosted},
        DispatchCase{"VersionDoesNothing", WM_COMMAND, 40002, 0, false, Effect::Nothing},
        DispatchCase{"NewClears", WM_COMMAND, 40003, 0, false, Effect::CellsCleared},
        DispatchCase{"NewWithHighBitsSetClears", WM_COMMAND, MAKEWPARAM(40003, 1), 0, false, Effect::CellsCleared},
        DispatchCase{"NewWithAllHighBitsSetClears", WM_COMMAND, MAKEWPARAM(40003, 0xFFFF), 0, false,
                     Effect::CellsCleared},
        DispatchCase{"SaveAsDoesNothing", WM_COMMAND, 40012, 0, false, Effect::Nothing},
        DispatchCase{"GrayedRecentNoneGoesToDefault", WM_COMMAND, 40008, 0, true, Effect::Nothing},
        DispatchCase{"GrayedPrintGoesToDefault", WM_COMMAND, 40009, 0, true, Effect::Nothing},
        DispatchCase{"GrayedPageSetupGoesToDefault", WM_COMMAND, 40010, 0, true, Effect::Nothing},
        DispatchCase{"UnknownCommandGoesToDefault", WM_COMMAND, 40005, 0, true, Effect::Nothing},
        DispatchCase{"CloseCommandPostsTheClose", WM_SYSCOMMAND, SC_CLOSE, 0, false, Effect::ClosePosted},
        // The default procedure masks the low bits and closes the window at
        // once, without the program's posted close.
        DispatchCase{"CloseCommandWithLowBitsGoesToDefault", WM_SYSCOMMAND, SC_CLOSE | 0x3, 0, true,
                     Effect::ClosedAtOnce},
        DispatchCase{"MinimizeGoesToDefault", WM_SYSCOMMAND, SC_MINIMIZE, 0, true, Effect::Nothing},
        DispatchCase{"KeyMenuGoesToDefault", WM_SYSCOMMAND, SC_KEYMENU, 0, true, Effect::Nothing},
        DispatchCase{"LeftPressPaints", WM_LBUTTONDOWN, MK_LBUTTON, kOtherPoint, false, Effect::CellPainted},
        DispatchCase{"RightPressTakesTheNextColour", WM_RBUTTONDOWN, MK_RBUTTON, kPaintedPoint, false,
                     Effect::NextColour},
        DispatchCase{"DoubleClickMessageGoesToDefault", WM_LBUTTONDBLCLK, MK_LBUTTON, kPaintedPoint, true,
                     Effect::Nothing},
        DispatchCase{"MouseMoveGoesToDefault", WM_MOUSEMOVE, MK_LBUTTON, kOtherPoint, true, Effect::Nothing},
        DispatchCase{"FitMessageFits", kFitMessage, 0, 0, false, Effect::Fitted}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A grayed menu item cannot be chosen, so its command never arrives; an
// enabled one does.
TEST(MenuCommands, GrayedItemsCannotBeChosen)
{
    std::vector<MSG> defaults;
    int presetAfterVersion = 0;
    RunProgram({
        HeadlessCall([&] { PlatformRecordDefWindowProc(&defaults); }),
        HeadlessCommand(40008),
        HeadlessCommand(40009),
        HeadlessCommand(40010),
        HeadlessCommand(40012),
        HeadlessCommand(40002),
        HeadlessCall([&] {
            PlatformRecordDefWindowProc(nullptr);
            presetAfterVersion = g_presetIndex;
        }),
        HeadlessCommand(40001),
    });
    for (const MSG& m : defaults)
        EXPECT_NE(UINT(WM_COMMAND), m.message) << "command " << LOWORD(m.wParam);
    EXPECT_EQ(2, presetAfterVersion);
    EXPECT_EQ(nullptr, HeadlessMainWindow());
}
