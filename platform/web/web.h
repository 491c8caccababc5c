// What the files of the web backend share: the page's side of the backend,
// written in JavaScript (page.js and the libraries it names) and reached through these imports.
//
// A window is known to the page by its handle's number. Text crosses as
// UTF-8. The imports marked "suspends" return only once the page has what
// they wait for; Asyncify unwinds the program's stack meanwhile, so the
// page's main thread never blocks and the program's calls read as they do
// on a desktop.
#ifndef PIXMORA_WEB_WEB_H
#define PIXMORA_WEB_WEB_H

#include "host.h"

#include <cstdint>

extern "C" {

// Builds the hidden frame of a window: caption, close box, the menu bar
// described by `menuJson` (WebMenuJson; empty for none) and the client
// canvas. 0 when the page has no room for windows.
int pixmora_web_create_window(int window, const char* titleUtf8, const char* menuJson);
// Shows `rgba` (top row first, 4 bytes a pixel) as the window's icon.
void pixmora_web_set_icon(int window, const uint8_t* rgba, int width, int height);
// The frame's parts around the client canvas, in CSS pixels: left, top,
// right, bottom.
void pixmora_web_get_insets(int window, int* insets);
void pixmora_web_set_client_size(int window, int width, int height);
void pixmora_web_show_window(int window, int visible);
void pixmora_web_destroy_window(int window);
// Copies the part [left, right) x [top, bottom) of a client image of 0x00RRGGBB
// words to the canvas.
void pixmora_web_present(int window, const uint32_t* pixels, int width, int height, int stride, int left, int top,
                         int right, int bottom);
// Enters the menu bar from the keyboard, as F10 does.
void pixmora_web_enter_menu(int window);

// What the user did, as the page reports it: the kind that
// pixmora_web_take_event returns, and the words it fills in after the window.
// page.js numbers the kinds and the modifiers again, in its own terms; the
// page's tests (EventKinds in tests/platform/web/page_test.py) hold the two
// to the same numbers.
enum WebEvent {
    kWebNoEvent = 0,
    // button (0 left, 1 middle, 2 right, as the DOM numbers them), 1 for down
    // or 0 for up, x, y, then the DOM's buttons held and the modifiers
    kWebButton = 1,
    // virtual key, 1 for down or 0 for up, 0, 0, 0, then the modifiers
    kWebKey = 2,
    kWebCommand = 3,       // the menu item's id
    kWebCloseBox = 4,
    kWebKeyboardLost = 5,  // the page lost the keyboard focus
    kWebDestroyed = 6,     // the page that held the window has gone
};
// The modifiers word of an event.
enum WebModifier { kWebShift = 1, kWebControl = 2, kWebAlt = 4 };
// Takes the oldest event into `event` (window, then the kind's six words);
// returns its kind, kWebNoEvent when there is none.
int pixmora_web_take_event(int32_t* event);
// Suspends until the user has done something.
void pixmora_web_wait_for_input(void);
// Suspends while the open dialog over `owner`'s frame is open: the page's
// list of the pictures it kept and the browser's file picker, offering the
// types in `acceptUtf8` (the accept attribute's form; empty for any).
// Returns the chosen file's path, allocated with malloc, or null when the
// dialog was cancelled or the file could not be read. A kept picture is
// brought into the page's file system where it lies; a file chosen on the
// computer is copied into the page's file system under its own name, and
// `*copied` is set to 1.
char* pixmora_web_choose_file(int owner, const char* acceptUtf8, int* copied);
// Suspends while a modal box over `owner`'s frame waits for its OK. `icon` is
// "stop", "question", "exclamation", "information" or empty for none.
void pixmora_web_message_box(int owner, const char* textUtf8, const char* captionUtf8, const char* icon);
// Hands the user a download of the file, and suspends until the page's
// lasting store has taken it or refused it (a bounded time at most): 1 when
// the store keeps it, 0 when it does not.
int pixmora_web_file_finished(const char* pathUtf8);
// Milliseconds between two presses that make a double click.
int pixmora_web_double_click_time(void);
}

// The JSON of a menu for pixmora_web_create_window: an array of entries,
// each {"separator": true} or {"before", "mnemonic", "after": the label in
// UTF-8 cut round its mnemonic character (all of it in "before" when it has
// none), "shortcut", "id": command, "grayed": bool, "items": [entries of a
// popup]}.
std::string WebMenuJson(const std::vector<HostMenuItem>& menu);

// Gives the window's caption the image of `icon` that suits it.
void WebSetWindowIcon(HWND window, const HostIcon* icon);

// Removes the copy of the file the user last chose on the computer, once
// the program has loaded it: copies are the program's input only.
void WebDropChosenCopy();

// The window's number for the page.
inline int WebWindowNumber(HWND window)
{
    return int(reinterpret_cast<uintptr_t>(window));
}

#endif
