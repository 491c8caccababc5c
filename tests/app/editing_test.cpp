// Editing through the running program: the hit test of a left press, the
// double click recognised from ticks, the right press, Up and Down, and the
// view refresh that each handler finishes before it returns.
#include "program_run.h"

#include "picture/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the cells that are not 0, and names the first one.
int PaintedCells(int* firstIndex)
{
    // The loop runs by rising index, and a cell's index is column + 16 * row, so the first cell
    // found is the leftmost painted one in the topmost painted row. With no painted cell the count
    // is 0 and *firstIndex stays -1.
    int count = 0;
    *firstIndex = -1;
    for (int i = 0; i < 256; ++i) {
        if (g_cells[i] == 0)
            continue;
        // The count is tested before it is raised, so only the first painted cell sees 0 here and
        // later ones leave *firstIndex alone.
        if (count++ == 0)
            *firstIndex = i;
    }
    return count;
}

// One coordinate in client pixels with the cell it must select on its axis. The same case serves
// for columns and for rows, since both axes must give the same answers.
struct HitCase {
    int coordinate;
    int cell;  // -1: the press is ignored
};

class HitTest : public ::testing::TestWithParam<std::tuple<bool, HitCase>> {};

// A press at `coordinate` on one axis, in the middle of cell 7 on the other.
TEST_P(HitTest, MapsThePointToACellOrIgnoresIt)
{
    // True puts the coordinate on x, false on y. The other axis is held inside cell 7, so only the
    // tested coordinate can cause a press to be ignored.
    const bool onX = std::get<0>(GetParam());
    const HitCase hit = std::get<1>(GetParam());
    const int x = onX ? hit.coordinate : CellX(7);
    const int y = onX ? CellY(7) : hit.coordinate;
    int painted = -1;
    int first = -1;
    // The handler can leave neither 99 here nor -1 in `painted` in a passing run, so a script that
    // ended before its reading step fails instead of looking like an ignored press.
    int lastColumn = 99;
    int lastRow = 99;
    RunProgram({
        HeadlessRightPress(0, 0),  // colour 1, so a painted cell shows
        HeadlessLeftPress(x, y),
        HeadlessCall([&] {
            painted = PaintedCells(&first);
            lastColumn = g_lastClickColumn;
            lastRow = g_lastClickRow;
        }),
        HeadlessCloseBox(),
    });

    // An ignored press must leave the double-click record empty too, not just the cells. Otherwise
    // a press beside the grid could count as the first half of a double click.
    if (hit.cell < 0) {
        EXPECT_EQ(0, painted);
        EXPECT_EQ(-1, lastColumn);
        EXPECT_EQ(-1, lastRow);
        return;
    }
    const int column = onX ? hit.cell : 7;
    const int row = onX ? 7 : hit.cell;
    EXPECT_EQ(1, painted);
    // Exactly one cell is painted, so the first one found is the one hit. For 82 on x that is
    // column 2, row 7: index 2 + 16 * 7 = 114.
    EXPECT_EQ(column + 16 * row, first);
    EXPECT_EQ(column, lastColumn);
    EXPECT_EQ(row, lastRow);
}

// The values sit on both sides of each edge and fit (c - 50) / 16 with division that truncates
// toward zero: 34 gives -1, 35 to 65 give 0, 66 gives 1, 305 gives 15 and 306 gives 16, which is
// off the grid. Cell 0 therefore also takes the 15 pixels before 50. 0x8000 and 0xFFFF are -32768
// and -1 when read as signed 16-bit words. Thirteen values on two axes make 26 tests.
INSTANTIATE_TEST_SUITE_P(Points, HitTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(HitCase{0, -1}, HitCase{34, -1}, HitCase{35, 0},
                                                              HitCase{49, 0}, HitCase{65, 0}, HitCase{66, 1},
                                                              HitCase{81, 1}, HitCase{82, 2}, HitCase{305, 15},
                                                              HitCase{306, -1}, HitCase{639, -1},
                                                              HitCase{0x8000, -1}, HitCase{0xFFFF, -1})),
                         [](const auto& info) {
                             // The number is printed in decimal, so 0x8000 on x becomes X32768.
                             // The axis letter keeps the names of the two halves apart, as
                             // GoogleTest needs unique names.
                             return std::string(std::get<0>(info.param) ? "X" : "Y") +
                                    std::to_string(std::get<1>(info.param).coordinate);
                         });

// One user action of a double-click sequence, at a given tick.
struct Action {
    enum Kind { PressA, PressB, PressOutside, RightPress, New } kind;
    // An absolute tick count, not the time since the previous action.
    DWORD tick;
    // Used for PressA and PressB only; the other kinds ignore it.
    unsigned held;  // kHostHeldShift, kHostHeldControl
};

struct ClickCase {
    const char* name;
    std::vector<Action> actions;
    unsigned char cellA;  // A is cell (2, 3), B cell (12, 9)
    unsigned char cellB;
    // True when the sequence must end with no press remembered: the last column -1 and the last
    // time 0. That is the state after an erase, so the next press paints.
    bool recordEmpty;
};

const int kAColumn = 2;
const int kARow = 3;
const int kBColumn = 12;
const int kBRow = 9;

class DoubleClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(DoubleClick, ErasesOnlyTheSecondPressOnOneCellInTime)
{
    const ClickCase& c = GetParam();
    // Current colour 1 first; the double-click time stays at its 500.
    std::vector<HeadlessStep> script = {HeadlessRightPress(500, 400)};
    // Each action becomes two steps, the clock first and then the input, so the handler reads the
    // action's own tick when it runs.
    for (const Action& action : c.actions) {
        // The step runs later, inside RunProgram, so the tick is copied into the lambda.
        script.push_back(HeadlessCall([tick = action.tick] { HeadlessSetTickCount(tick); }));
        switch (action.kind) {
        case Action::PressA:
            script.push_back(HeadlessLeftPress(CellX(kAColumn), CellY(kARow), action.held));
            break;
        case Action::PressB:
            script.push_back(HeadlessLeftPress(CellX(kBColumn), CellY(kBRow), action.held));
            break;
        case Action::PressOutside:
            // x = 500 lies right of the last cell, which ends at 305, and y = 20 above the first,
            // which starts at 35.
            script.push_back(HeadlessLeftPress(500, 20));
            break;
        case Action::RightPress:
            // This also moves the current colour on from 1 to 2, so a press that painted after it
            // would leave 2 in the cell and not 0.
            script.push_back(HeadlessRightPress(500, 400));
            break;
        case Action::New:
            script.push_back(HeadlessCommand(40003));
            break;
        }
    }
    unsigned char cellA = 0xEE;
    unsigned char cellB = 0xEE;
    int lastColumn = 99;
    DWORD lastTime = 99;
    // Read in a step while the program still runs, before the close. The locals are captured by
    // reference and outlive the RunProgram call below.
    script.push_back(HeadlessCall([&] {
        cellA = g_cells[kAColumn + 16 * kARow];
        cellB = g_cells[kBColumn + 16 * kBRow];
        lastColumn = g_lastClickColumn;
        lastTime = g_lastClickTime;
    }));
    script.push_back(HeadlessCloseBox());
    RunProgram(std::move(script));

    EXPECT_EQ(c.cellA, cellA);
    EXPECT_EQ(c.cellB, cellB);
    EXPECT_EQ(c.recordEmpty, lastColumn == -1);
    if (c.recordEmpty)
        EXPECT_EQ(0u, lastTime);
    else
        EXPECT_NE(-1, lastColumn);
}

// 256 ticks before the 32-bit count wraps, which is less than the double-click time of 500, so a
// deadline counted from here wraps: 0xFFFFFF00 + 0x1F4 leaves 0xF4.
const DWORD kNearWrap = 0xFFFFFF00;

// A press erases when it hits the remembered cell at a tick below the first press's tick + 500:
// 1499 erases, 1500 paints and starts a new period. An erase empties the record, so a third press
// paints. A press on another cell replaces the record, while a press outside, a right press or New
// leaves it. The comparison is unsigned: against the wrapped deadline 0xF4, tick 0xFFFFFFF0 paints
// after only 240 ms, and tick 0x10 erases after 272.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DoubleClick,
    ::testing::Values(
        ClickCase{"OnePressPaints", {{Action::PressA, 1000, 0}}, 1, 0, false},
        ClickCase{"SecondPressInTimeErases", {{Action::PressA, 1000, 0}, {Action::PressA, 1200, 0}}, 0, 0, true},
        ClickCase{"SecondPressJustInTimeErases", {{Action::PressA, 1000, 0}, {Action::PressA, 1499, 0}}, 0, 0, true},
        ClickCase{"SecondPressAtTheDeadlinePaints", {{Action::PressA, 1000, 0}, {Action::PressA, 1500, 0}}, 1, 0,
                  false},
        ClickCase{"ThirdPressPaintsAgain",
                  {{Action::PressA, 1000, 0}, {Action::PressA, 1100, 0}, {Action::PressA, 1150, 0}}, 1, 0, false},
        ClickCase{"LateSecondPressStartsANewPeriod",
                  {{Action::PressA, 1000, 0}, {Action::PressA, 1600, 0}, {Action::PressA, 1700, 0}}, 0, 0, true},
        ClickCase{"PressOutsideInBetweenKeepsTheRecord",
                  {{Action::PressA, 1000, 0}, {Action::PressOutside, 1100, 0}, {Action::PressA, 1200, 0}}, 0, 0,
                  true},
        ClickCase{"RightPressInBetweenStillErases",
                  {{Action::PressA, 1000, 0}, {Action::RightPress, 1100, 0}, {Action::PressA, 1200, 0}}, 0, 0, true},
        ClickCase{"OtherCellInBetweenMeansPaint",
                  {{Action::PressA, 1000, 0}, {Action::PressB, 1100, 0}, {Action::PressA, 1200, 0}}, 1, 1, false},
        ClickCase{"NewInBetweenKeepsTheRecord",
                  {{Action::PressA, 1000, 0}, {Action::New, 1100, 0}, {Action::PressA, 1200, 0}}, 0, 0, true},
        ClickCase{"ModifierKeysMakeNoDifference",
                  {{Action::PressA, 1000, kHostHeldShift}, {Action::PressA, 1200, kHostHeldControl}}, 0, 0, true},
        // The deadline wraps past 2^32 to 0xF4; a tick that has not wrapped
        // yet lies above it.
        ClickCase{"WrappedDeadlineBeforeTheTickWrapsPaints",
                  {{Action::PressA, kNearWrap, 0}, {Action::PressA, 0xFFFFFFF0, 0}}, 1, 0, false},
        ClickCase{"WrappedDeadlineAfterTheTickWrapsErases",
                  {{Action::PressA, kNearWrap, 0}, {Action::PressA, 0x10, 0}}, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// `count` and `colour` are the palette size and current colour put in place before the press;
// `expected` is the colour after it.
struct RightCase {
    const char* name;
    int count;
    int colour;
    int x;
    int y;
    int expected;
};

class RightPress : public ::testing::TestWithParam<RightCase> {};

TEST_P(RightPress, TakesTheNextColourAndWrapsAtTheCount)
{
    const RightCase& c = GetParam();
    int colour = -1;
    TestImage shown;
    TestImage surface;
    RunProgram({
        HeadlessCall([&] {
            // Written straight into the program's state from a step, so the cases can use sizes
            // and colours, such as a count of 0 or colour 15 of 6, without a file or key that
            // leads to them.
            g_paletteCount = c.count;
            g_currentColor = c.colour;
        }),
        HeadlessRightPress(c.x, c.y),
        HeadlessCall([&] {
            colour = g_currentColor;
            shown = ClientImage();
            surface = SurfaceImage();
        }),
        HeadlessCloseBox(),
    });

    EXPECT_EQ(c.expected, colour);
    // Every path refreshes the view, the one without a next colour too.
    EXPECT_TRUE(ImagesEqual(surface, shown, std::string("right-press-") + c.name));
}

// The result is (colour + 1) % count: 5 of 6 gives 0, and 15 of 6 gives 16 % 6 = 4. A count of 0
// must be handled apart, since the remainder by 0 is undefined, and it keeps the colour. The point
// pressed plays no part, even on the grid.
INSTANTIATE_TEST_SUITE_P(Cases, RightPress,
                         ::testing::Values(RightCase{"FirstToSecond", 6, 0, 400, 400, 1},
                                           RightCase{"LastWrapsToFirst", 6, 5, 400, 400, 0},
                                           RightCase{"CountOfOneStaysAtFirst", 1, 0, 400, 400, 0},
                                           RightCase{"AboveTheCountAfterALoad", 6, 15, 400, 400, 4},
                                           RightCase{"FarFromTheSwatches", 6, 2, 635, 10, 3},
                                           RightCase{"OnTheGrid", 6, 2, 60, 60, 3},
                                           RightCase{"NoEntriesKeepsTheColour", 0, 3, 400, 400, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys start from preset 2, where each run begins. `slot1` is the palette's second entry as a
// COLORREF, 0x00BBGGRR, so 0x00FF0000 is pure blue.
struct PresetCase {
    const char* name;
    std::vector<UINT> keys;
    int preset;
    int count;
    COLORREF slot1;
};

class PresetKeys : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetKeys, StepWithinOneToSixAndApplyThePaletteEveryTime)
{
    const PresetCase& c = GetParam();
    // A current colour of 3 shows that each key makes it 0 again.
    std::vector<HeadlessStep> script;
    for (UINT key : c.keys) {
        // Set again before each key, so the 0 read at the end comes from the last key. In the rows
        // that end at a bound, this shows that a key which cannot move the preset still applies
        // the palette.
        script.push_back(HeadlessCall([] { g_currentColor = 3; }));
        script.push_back(HeadlessKey(key));
    }
    int preset = 0;
    int count = 0;
    int colour = -1;
    COLORREF slot1 = 0;
    script.push_back(HeadlessCall([&] {
        preset = g_presetIndex;
        count = g_paletteCount;
        colour = g_currentColor;
        slot1 = g_palette[1];
    }));
    script.push_back(HeadlessCloseBox());
    RunProgram(std::move(script));

    EXPECT_EQ(c.preset, preset);
    EXPECT_EQ(c.count, count);
    EXPECT_EQ(0, colour);
    EXPECT_EQ(c.slot1, slot1);
}

// Down, Down, Up goes 2, 1, 1, 2; were the lower bound not held, the last Up would end at 1.
// Presets 2 and 3 share the same slot 1 colour and count here, so the preset number is what tells
// them apart.
INSTANTIATE_TEST_SUITE_P(
    Keys, PresetKeys,
    ::testing::Values(PresetCase{"UpOnce", {VK_UP}, 3, 6, 0x0082D3FF},
                      PresetCase{"DownOnceTo16Colours", {VK_DOWN}, 1, 16, 0x00FF0000},
                      PresetCase{"UpToTheTopBound", {VK_UP, VK_UP, VK_UP, VK_UP}, 6, 6, 0x001A1EEA},
                      PresetCase{"UpAtTheTopBoundAppliesPalette6Again", {VK_UP, VK_UP, VK_UP, VK_UP, VK_UP}, 6, 6,
                                 0x001A1EEA},
                      PresetCase{"DownAtTheBottomBoundApplies16ColoursAgain", {VK_DOWN, VK_DOWN}, 1, 16, 0x00FF0000},
                      PresetCase{"DownThenUpBackTo2", {VK_DOWN, VK_DOWN, VK_UP}, 2, 6, 0x0082D3FF}),
    [](const auto& info) { return std::string(info.param.name); });

// The press and its two repeats each step once: 2 + 3 = 5, still below the bound of 6, so a lost
// or extra step would show.
TEST(PresetKeys, EveryAutoRepeatedKeyDownStepsOnce)
{
    int preset = 0;
    RunProgram({
        HeadlessKey(VK_UP, false, 2),
        HeadlessCall([&] { preset = g_presetIndex; }),
        HeadlessCloseBox(),
    });
    EXPECT_EQ(5, preset);
}

// Up followed by Down would bring the preset back to 2 even if both had worked. The colour gives
// them away: the right press makes it 1, and applying a palette would reset it to 0.
TEST(PresetKeys, AltWithUpOrDownChangesNoPalette)
{
    int preset = 0;
    int colour = -1;
    RunProgram({
        HeadlessRightPress(400, 400),
        HeadlessKey(VK_UP, true),
        HeadlessKey(VK_DOWN, true),
        HeadlessCall([&] {
            preset = g_presetIndex;
            colour = g_currentColor;
        }),
        HeadlessCloseBox(),
    });
    EXPECT_EQ(2, preset);
    EXPECT_EQ(1, colour);
}

// The handler is sent its message straight from a step, and the client image
// is read the moment it returns: the loop never ran in between, so only the
// handler's own refresh can have put the change on screen.
struct RefreshCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Each case sends one message to a view that already holds a painted cell, then compares the
// client image with the surface and with the image from before.
class RefreshBeforeReturn : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshBeforeReturn, ShowsTheChangeWhenTheHandlerReturns)
{
    const RefreshCase& c = GetParam();
    TestImage before;
    TestImage after;
    TestImage surface;
    RunProgram({
        // A painted cell, for New to clear; current colour 2 afterwards.
        HeadlessRightPress(400, 400),
        HeadlessLeftPress(CellX(5), CellY(5)),
        HeadlessRightPress(400, 400),
        HeadlessCall([&] {
            HWND window = HeadlessMainWindow();
            before = ClientImage();
            // SendMessageA to a window of the same thread calls its procedure directly and returns
            // when the handler has. Posting the message would let the loop paint first and hide a
            // missing refresh.
            SendMessageA(window, c.message, c.wParam, c.lParam);
            after = ClientImage();
            surface = SurfaceImage();
        }),
        HeadlessCloseBox(),
    });

    EXPECT_TRUE(ImagesEqual(surface, after, std::string("refresh-") + c.name));
    // Without this, a message that did nothing would pass, as an unchanged view still matches an
    // unchanged surface.
    EXPECT_NE(before.pixels, after.pixels);
}

// Each message must change the picture after the set-up steps: New needs the painted cell at (5,
// 5), and the right press at (9, 9) works though it lies off the grid.
INSTANTIATE_TEST_SUITE_P(Handlers, RefreshBeforeReturn,
                         ::testing::Values(RefreshCase{"LeftPress", WM_LBUTTONDOWN, MK_LBUTTON,
                                                       MAKELPARAM(CellX(9), CellY(1))},
                                           RefreshCase{"SecondPressErase", WM_LBUTTONDOWN, MK_LBUTTON,
                                                       MAKELPARAM(CellX(5), CellY(5))},
                                           RefreshCase{"RightPress", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(9, 9)},
                                           RefreshCase{"Up", WM_KEYDOWN, VK_UP, 1},
                                           RefreshCase{"Down", WM_KEYDOWN, VK_DOWN, 1},
                                           RefreshCase{"New", WM_COMMAND, 40003, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The client image is spoilt behind the program's back first: only a real
// render and repaint puts the view back there and shows that part again.
// Nothing else differs, so nothing else is presented.
TEST(RefreshBeforeReturn, NewOnAClearPictureStillRendersAndRepaints)
{
    std::vector<RECT> presented;
    TestImage after;
    TestImage surface;
    // Ten by twenty pixels right of the grid, whose cells end at 305, so the damage touches no
    // cell.
    const RECT spoilt = {600, 400, 610, 420};
    RunProgram({
        HeadlessCall([&] {
            HWND window = HeadlessMainWindow();
            HDC dc = GetDC(window);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            // Drawing through the window's DC changes the client image only; the program's surface
            // keeps the right pixels for the repaint to copy back.
            FillRect(dc, &spoilt, red);
            DeleteObject(red);
            ReleaseDC(window, dc);
            // Watching starts after the red fill, so that drawing is not counted, and stops right
            // after the message, before the close. The callback holds a reference to `presented`,
            // so it must not outlive this test.
            HeadlessWatchPresent([&](HWND, const RECT& changed) { presented.push_back(changed); });
            SendMessageA(window, WM_COMMAND, 40003, 0);
            HeadlessWatchPresent(nullptr);
            after = ClientImage();
            surface = SurfaceImage();
        }),
        HeadlessCloseBox(),
    });
    EXPECT_TRUE(ImagesEqual(surface, after, "new-on-clear"));
    // An assertion that stops the test, since presented[0] below must not be read from an empty
    // list.
    ASSERT_EQ(1u, presented.size());
    EXPECT_EQ(spoilt.left, presented[0].left);
    EXPECT_EQ(spoilt.top, presented[0].top);
    EXPECT_EQ(spoilt.right, presented[0].right);
    EXPECT_EQ(spoilt.bottom, presented[0].bottom);
}

TEST(RefreshBeforeReturn, PressOutsideTheGridChangesNothingAndPaintsNothing)
{
    std::vector<RECT> presented;
    RunProgram({
        HeadlessCall([&] {
            HeadlessWatchPresent([&](HWND, const RECT& changed) { presented.push_back(changed); });
            // 20 lies before the first cell, which starts at 35, on both axes. The handler must
            // return without presenting any part of the window.
            SendMessageA(HeadlessMainWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
            HeadlessWatchPresent(nullptr);
        }),
        HeadlessCloseBox(),
    });
    EXPECT_TRUE(presented.empty());
}

}  // namespace
