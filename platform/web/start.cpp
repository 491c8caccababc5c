// Start-up, the wait for input, and what the backend tells about time.
#include "web.h"

bool HostStart()
{
    return true;
}

namespace {

unsigned Held(int32_t buttons, int32_t modifiers)
{
    unsigned held = 0;
    // The DOM's buttons: 1 the primary, 2 the secondary, 4 the middle one.
    if (buttons & 1)
        held |= kHostHeldLeft;
    if (buttons & 2)
        held |= kHostHeldRight;
    if (buttons & 4)
        held |= kHostHeldMiddle;
    if (modifiers & kWebShift)
        held |= kHostHeldShift;
    if (modifiers & kWebControl)
        held |= kHostHeldControl;
    if (modifiers & kWebAlt)
        held |= kHostHeldAlt;
    return held;
}

// Tells core what the user did; true when that gave the program a message
// or took a window away.
bool Report(int kind, const int32_t* event)
{
    const HWND window = reinterpret_cast<HWND>(uintptr_t(event[0]));
    // A report for a window that has gone since posts nothing, as the
    // system drops input for a destroyed window.
    switch (kind) {
    case kWebButton: {
        static const HostButton kButtons[] = {HostButton::Left, HostButton::Middle, HostButton::Right};
        if (event[1] < 0 || event[1] > 2)
            return false;
        return CoreButton(window, kButtons[event[1]], event[2] != 0, event[3], event[4], Held(event[5], event[6]));
    }
    case kWebKey:
        return CoreKey(window, UINT(event[1]), event[2] != 0, Held(0, event[6]));
    case kWebCommand:
        return CoreMenuChosen(window, UINT(event[1]));
    case kWebCloseBox:
        return CoreCloseBox(window);
    case kWebKeyboardLost:
        CoreKeyboardLost(window);
        return false;
    case kWebDestroyed:
        // Its procedure hears of the destruction now, as the program's
        // own DestroyWindow would tell it.
        CoreWindowDestroyed(window);
        return true;
    default:
        return false;
    }
}

}  // namespace

void HostWaitForInput()
{
    for (;;) {
        bool delivered = false;
        int32_t event[7];
        for (int kind; (kind = pixmora_web_take_event(event)) != kWebNoEvent;)
            delivered = Report(kind, event) || delivered;
        if (delivered)
            return;
        // The program waits for the user again: whatever it loaded is loaded.
        WebDropChosenCopy();
        pixmora_web_wait_for_input();
    }
}

UINT HostDoubleClickTime()
{
    return UINT(pixmora_web_double_click_time());
}

DWORD HostTickCount()
{
    return CoreMonotonicTicks();
}
