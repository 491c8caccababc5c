// What tests can do with the headless backend: give it a script of user
// actions, set the clock, answer the open dialog, read the recorded message
// boxes, the finished files and the window's client image, menu and icon,
// and watch what reaches the screen. Making platform calls fail is
// platform/testing.h's, for every backend.
//
// The script runs one step each time GetMessageA finds the queue empty and no
// window to paint, so every step sees the program idle after the last one.
// A script that runs out while the program still waits for input is a broken
// test: the backend says so on standard error and aborts the process.
#ifndef PIXMORA_HEADLESS_H
#define PIXMORA_HEADLESS_H

#include "host.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HeadlessStep {
    enum Kind { LeftPress, RightPress, Key, Command, CloseBox, SysCommand, DestroyedOutside, Call };
    Kind kind;
    int x = 0;              // LeftPress, RightPress: client point
    int y = 0;
    unsigned held = 0;      // LeftPress, RightPress: kHostHeldShift, kHostHeldControl
    UINT virtualKey = 0;    // Key
    bool alt = false;       // Key: held with Alt
    int repeats = 0;        // Key: auto-repeated presses before the release
    UINT id = 0;            // Command: menu id; SysCommand: the SC_ value
    std::function<void()> call;  // Call: runs between steps, for checks
};

// A press is the button going down and then up at the client point, with
// the keys `held` (kHostHeldShift, kHostHeldControl) held throughout.
HeadlessStep HeadlessLeftPress(int x, int y, unsigned held = 0);
HeadlessStep HeadlessRightPress(int x, int y, unsigned held = 0);
// The key goes down, repeats `repeats` times as a held key does, and comes
// up, with Alt held throughout when `alt` is set.
HeadlessStep HeadlessKey(UINT virtualKey, bool alt = false, int repeats = 0);
// The user chooses the menu's command `id`; a command the menu lacks is a
// broken script.
HeadlessStep HeadlessCommand(UINT id);
HeadlessStep HeadlessCloseBox();
// The user chooses `command` (an SC_ value) of the window menu.
HeadlessStep HeadlessSysCommand(UINT command);
// Something outside the program destroys the main window, as another client
// of an X display can.
HeadlessStep HeadlessDestroyedOutside();
HeadlessStep HeadlessCall(std::function<void()> call);

// Replaces the script; set it before WinMain runs.
void HeadlessSetScript(std::vector<HeadlessStep> steps);
// Says on standard error why the test is broken and aborts the process.
[[noreturn]] void HeadlessBroken(const char* why);

// The clock GetTickCount reads, and the double-click time (500 at start).
void HeadlessSetTickCount(DWORD ticks);
void HeadlessSetDoubleClickTime(UINT milliseconds);

// The open dialog's answers, used in order: a UTF-8 path to choose, or a
// cancel. A name the dialog refuses under its rules (CoreOpenDialogRefusal)
// is recorded and the dialog takes the next answer, as a user types another
// name into a dialog that stayed open. `taken`, when set, runs once the
// dialog has taken the name and before the program sees it, for what another
// program might do in that moment.
void HeadlessAnswerOpenDialog(const std::string& pathUtf8, std::function<void()> taken = {});
void HeadlessCancelOpenDialog();
// A name the dialog refused, and why, as CoreOpenDialogRefusal says.
struct HeadlessRefusal {
    std::string pathUtf8;
    HostRefusal reason;
};
// Every open dialog shown, in order: its owner, its filter as the program
// passed it (description and pattern of each pair in turn, code page 932)
// and the names it refused. The program's flags are core's alone.
struct HeadlessOpenDialog {
    HWND owner;
    std::vector<std::string> filter;
    std::vector<HeadlessRefusal> refused;
};
const std::vector<HeadlessOpenDialog>& HeadlessOpenDialogs();

// Every message box shown, in order, with the bytes the program passed and
// the symbol core made of its style (the style itself is the program's:
// PlatformRecordMessageBoxStyles).
struct HeadlessBox {
    HWND owner;
    std::string text;     // code page 932
    std::string caption;  // code page 932
    HostBoxKind kind;
};
const std::vector<HeadlessBox>& HeadlessBoxes();

// Every file the program finished (HostFileFinished), in order, as the
// file system path core used.
const std::vector<std::string>& HeadlessFinishedFiles();
// Whether the backend keeps the files finished from now on (true until set),
// as a page whose store is full or gone does not.
void HeadlessSetKeepsFiles(bool keeps);

// The one top-level window (null before creation and after destruction), and
// a copy of its client image: 0x00RRGGBB pixels, top row first.
HWND HeadlessMainWindow();
struct HeadlessImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
HeadlessImage HeadlessClientImage(HWND window);

// What the backend was given for a window: its menu bar and its icon (null
// when it has none), and how often any window has been shown so far.
const std::vector<HostMenuItem>* HeadlessWindowMenu(HWND window);
const HostIcon* HeadlessWindowIcon(HWND window);
int HeadlessShowCount();
// Every window whose menu bar core opened for the keyboard
// (HostOpenMenuBar), in order.
const std::vector<HWND>& HeadlessMenuBarOpenings();
// Every show or hide core asked of the backend (HostShowWindow), in order.
struct HeadlessShow {
    HWND window;
    HostShow show;
    bool operator==(const HeadlessShow& other) const
    {
        return window == other.window && show == other.show;
    }
};
const std::vector<HeadlessShow>& HeadlessShowRequests();
// Called with the window and the changed part each time a paint reaches the
// screen, until replaced; an empty function stops it.
void HeadlessWatchPresent(std::function<void(HWND, const RECT&)> watch);

// The frame the backend gives every window: border widths, caption height
// and menu-bar height, so the client area is smaller than the window.
constexpr int kHeadlessBorder = 8;
constexpr int kHeadlessCaption = 23;
constexpr int kHeadlessMenuBar = 20;
// Where a window goes when the program leaves the position to the system,
// and the screen a maximized window fills.
constexpr int kHeadlessDefaultLeft = 26;
constexpr int kHeadlessDefaultTop = 26;
constexpr int kHeadlessScreenWidth = 1280;
constexpr int kHeadlessScreenHeight = 1024;

#endif
