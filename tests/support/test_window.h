// A plain window of the test's own for the platform tests: its procedure
// records every message and paints the whole client area in one colour, so a
// test sees what the paint DC was clipped to.
#ifndef PIXMORA_TEST_TEST_WINDOW_H
#define PIXMORA_TEST_TEST_WINDOW_H

#include "headless.h"

#include <windows.h>

#include <ostream>
#include <vector>

struct SeenMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
bool operator==(const SeenMessage& a, const SeenMessage& b);
void PrintTo(const SeenMessage& m, std::ostream* out);
// What core asked the headless backend to show, by name.
void PrintTo(HostShow show, std::ostream* out);
void PrintTo(const HeadlessShow& s, std::ostream* out);

struct SeenPaint {
    RECT rcPaint;
    BOOL fErase;
};

// What the test window procedure does and saw.
struct TestWindowLog {
    std::vector<SeenMessage> messages;
    std::vector<SeenPaint> paints;
    LRESULT createResult = 0;       // the answer to WM_CREATE
    COLORREF paintColour = RGB(255, 0, 0);
    bool paintByDefault = false;    // leave WM_PAINT to DefWindowProcA
};
extern TestWindowLog g_log;

// Registers the test class once, with `classStyle` and `background`.
void RegisterTestClass(UINT classStyle = 0, HBRUSH background = nullptr);
// A window of the test class, not shown, with its outer rectangle as given.
HWND MakeTestWindow(int x, int y, int width, int height);
// Made, shown and painted once, then the log cleared.
HWND MakeShownTestWindow(int width = 200, int height = 150);

int CountSeen(UINT message);
// Runs `steps` as the script and returns every message the queue then gives,
// in order, up to the quit that ends it; each must be for `window`.
std::vector<SeenMessage> PostedMessages(HWND window, std::vector<HeadlessStep> steps = {});
// The client pixel at (x, y), 0x00RRGGBB.
uint32_t ClientPixel(HWND window, int x, int y);

#endif
