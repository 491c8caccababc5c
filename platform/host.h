// The narrow interface between platform/core and one backend.
//
// core holds every Win32 semantic; a backend speaks in device terms, as a
// display driver does: it makes top-level windows with the menu and the icon
// core hands it, shows pixels, reports what the user did (a button or a key
// going down or up, a menu command, the close box), from which core makes
// every message, and runs the dialog and message boxes. Exactly one backend is linked into a program:
// platform/gtk into the editor, platform/headless into the tests and
// platform/web into the web page.
//
// Text handed to a backend is the API's own code page 932 bytes; a backend
// that shows it converts it with CoreAnsiToUtf8. Paths coming back from a
// backend are UTF-8, as the file system spells them. Text in the menu core
// hands over is UTF-8 already.
#ifndef PIXMORA_PLATFORM_HOST_H
#define PIXMORA_PLATFORM_HOST_H

#include <windows.h>

#include <cstdint>

#include <string>
#include <vector>

// One item of a menu as core parsed it from the resource, for a backend to
// show. The label's "&" marks are gone: `mnemonic` says where the character
// the first of them marked lies, and "&&" has become "&".
struct HostMenuItem {
    enum Kind { Command, Popup, Separator };
    Kind kind = Command;
    std::string label;      // UTF-8
    int mnemonic = -1;      // byte offset in `label` of the mnemonic character; -1 for none
    std::string shortcut;   // UTF-8 text shown beside the label ("Ctrl+N"); empty for none
    UINT id = 0;            // a Command's id
    bool enabled = true;    // false when the resource grays or disables the item
    std::vector<HostMenuItem> items;  // a Popup's own items
};

// An icon of the program's resources; CoreIconSizes and CoreIconPixels read it.
struct HostIcon;

// One image of an icon, decoded: bytes red, green, blue, alpha (not
// premultiplied) for each pixel, top row first.
struct HostIconPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The buttons and keys held while the user acts (kHostHeld...), as the
// device tells them: from before or after the event alike, since core itself
// counts the button going down as held and the one going up as not.
enum HostHeld : unsigned {
    kHostHeldLeft = 1,
    kHostHeldMiddle = 2,
    kHostHeldRight = 4,
    kHostHeldShift = 8,
    kHostHeldControl = 16,
    kHostHeldAlt = 32,
};

enum class HostButton { Left, Middle, Right };

// What a message box shows beside its text, as core read it from the
// program's style: no symbol, or the symbol of an error, a question, a
// warning or a piece of information.
enum class HostBoxKind { Plain, Error, Question, Warning, Information };

// How core asks a backend to show a top-level window or take it off the
// screen: hide it, show it as it is, or show it minimized, filling the
// screen, or at its size and place from before either. A show command and
// a command of the window menu that changes the window's state are both
// this one request.
enum class HostShow { Hide, Show, Minimized, Maximized, Restored };

// What the program asked of the names an open dialog takes, as core keeps
// it; a backend hands it back to CoreOpenDialogRefusal.
struct HostOpenRules;

// Why an open dialog refuses a name the user gave it.
enum class HostRefusal {
    None,           // the dialog takes the name
    NotInCodePage,  // the program's code page cannot carry the full path, whatever the rules
    NoFolder,       // the folder the name is in does not exist
    NoFile,         // no regular file is there, though the folder is
};

// One pair of an open dialog's filter, as the program passed it.
struct HostFileFilter {
    const char* description;  // code page 932
    const char* pattern;      // code page 932, patterns separated by ';'
};

// ---- What a backend implements ----

// Connects to the display. False when the backend cannot run; core then
// refuses to create windows. Called once, before the first window.
bool HostStart();
// Makes the hidden top-level window for `window` with its title, the items
// of its menu bar and its icon (menu and icon may be null). `outer` is the
// outer rectangle wanted, in screen coordinates; when `placed` is false the
// backend chooses the position and `outer` gives only the size, from 0,0.
// On return `outer` holds the rectangle used. False when no window can be
// made.
bool HostCreateWindow(HWND window, const char* title, const std::vector<HostMenuItem>* menu, const HostIcon* icon,
                      bool placed, RECT* outer);
// How far the client area lies inside the outer rectangle on each side
// (frame, caption and menu bar), as the window is now.
void HostGetInsets(HWND window, RECT* insets);
// Shows or hides the window as `show` says. Showing a window already on
// screen only changes its state; a state the window cannot take, such as
// restoring a window that is neither minimized nor maximized, changes
// nothing.
void HostShowWindow(HWND window, HostShow show);
// Gives the window a new outer rectangle. core has already resized the
// client image to match.
void HostMoveWindow(HWND window, const RECT* outer);
// Takes the window away for good. A dialog or box running over it ends as
// its cancel would end it. core calls it once, after WM_DESTROY.
void HostDestroyWindow(HWND window);
// Shows the part `changed` of the window's client image (CoreClientImage).
void HostPresent(HWND window, const RECT* changed);
// Reports what the user does to core (CoreButton, CoreKey, CoreMenuChosen,
// CoreWindowResized and the like) until that gives core work
// (CoreHasWork). GetMessageA calls it when the queue is empty and no window
// needs painting.
void HostWaitForInput();
// Opens the window's menu bar for the keyboard, with its first title
// selected, as core's default procedure makes of the keyboard's menu
// command.
void HostOpenMenuBar(HWND window);
UINT HostDoubleClickTime();
// Milliseconds, wrapping at 2^32. A real backend returns CoreMonotonicTicks().
DWORD HostTickCount();
// Runs the modal open dialog. True with the chosen path in UTF-8, false
// when the user cancels, the dialog cannot be shown or its owner goes.
// `rules` are what the program asked of the names it takes: a name that
// CoreOpenDialogRefusal refuses under them is not taken; the dialog says in
// itself why and stays open for another name. It lists regular files only.
bool HostOpenFileDialog(HWND owner, const HostFileFilter* filters, int count, const HostOpenRules* rules,
                        std::string* pathUtf8);
// Runs a modal message box of `kind` with an OK button; returns IDOK.
int HostMessageBox(HWND owner, const char* text, const char* caption, HostBoxKind kind);
// The program has finished the file at `pathUtf8`: it closed a handle that
// made, emptied or wrote it, or moved a file there. Files that
// GetTempFileNameA named are not reported until moved to another name. A
// backend whose files are not the user's own disk keeps the file, or hands it
// to the user, before returning. False when the backend could not keep it
// where its files last: the call that finished the file then fails with
// ERROR_WRITE_FAULT, as a write the disk did not take, so the program does
// not take the file for kept.
bool HostFileFinished(const char* pathUtf8);

// ---- What core offers a backend ----

// What the user did, reported in device terms; core makes the messages from
// it (time, MK_ flags, the key lParam, WM_SYSKEY* for Alt, enabled items).
// Each is true when it posted a message.
// A mouse button went down or up at the client point (x, y).
bool CoreButton(HWND window, HostButton button, bool down, int x, int y, unsigned held);
// A key went down (again, when it auto-repeats) or up; `virtualKey` names it as on a US keyboard.
bool CoreKey(HWND window, UINT virtualKey, bool down, unsigned held);
// The window lost the keyboard focus: keys let go meanwhile never come back as released.
void CoreKeyboardLost(HWND window);
// The user chose the command `id` of the window's menu; nothing is posted for a grayed one or one it lacks.
bool CoreMenuChosen(HWND window, UINT id);
// What choosing the command `id` of `menu` does: nothing when the menu has no
// such command, nothing but closing the menu when it or a popup above it is
// grayed or disabled, WM_COMMAND when every one of them is enabled.
enum class CoreMenuCommand { Missing, Grayed, Enabled };
CoreMenuCommand CoreFindMenuCommand(const std::vector<HostMenuItem>& menu, UINT id);
// The user clicked the close box, or the window manager asked the window to close.
bool CoreCloseBox(HWND window);
// The user chose `command` (an SC_ value) of the window menu.
bool CoreWindowMenuChosen(HWND window, WPARAM command);
// The sizes of the icon's images, largest first.
std::vector<int> CoreIconSizes(const HostIcon* icon);
// The image of the icon nearest `size` pixels wide, of several such the one with the most colours.
HostIconPixels CoreIconPixels(const HostIcon* icon, int size);

// The window's client image: `width` by `height` pixels, each a 32-bit word
// 0x00RRGGBB (bytes blue, green, red, 0), rows `stride` bytes apart, top row
// first. Valid until the window is resized or destroyed.
const uint32_t* CoreClientImage(HWND window, int* width, int* height, int* stride);
// The user or the window manager gave the window a new outer rectangle, or
// its insets changed; core resizes the client image and invalidates what
// became uncovered.
void CoreWindowResized(HWND window, const RECT* outer);
// Whether the GetMessageA that waits now has something to return: a message
// it takes has been posted, the program has quit, or a window needs
// painting.
bool CoreHasWork();
// Sends WM_PAINT to every window that needs painting. A backend calls it
// while it runs a modal dialog, whose loop stands in for the program's, as
// the system's own modal loops do.
void CoreDispatchPaints();
// The window was destroyed by no call of the program's: another client of the
// display destroyed it, or the page that held it went. core destroys it as
// DestroyWindow does, so WM_DESTROY reaches its procedure and core calls
// HostDestroyWindow for it before this returns.
void CoreWindowDestroyed(HWND window);
// Why an open dialog run under `rules` must refuse the UTF-8 name
// `pathUtf8` (relative to the current directory); HostRefusal::None when it
// may take it.
HostRefusal CoreOpenDialogRefusal(const HostOpenRules* rules, const char* pathUtf8);
std::string CoreAnsiToUtf8(const char* ansi);
std::string CoreUtf8ToAnsi(const char* utf8);
// Whether the UTF-8 text comes back unchanged through code page 932, so the
// program, which sees it in that code page, sees this text and no other.
bool CoreCodePageCarries(const char* utf8);
DWORD CoreMonotonicTicks();

#endif
