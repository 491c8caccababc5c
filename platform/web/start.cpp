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

// Tells core what the user did.
void Report(int kind, const int32_t* event)
{
    const HWND window = reinterpret_cast<HWND>(uintptr_t(event[0]));
    // A report for a window that has gone since posts nothing, as the
    // system drops input for a destroyed window.
    switch (kind) {
    case kWebButton: {
        static const HostButton kButtons[] = {HostButton::Left, HostButton::Middle, HostButton::Right};
        if (event[1] >= 0 && event[1] <= 2)
            CoreButton(window, kButtons[event[1]], event[2] != 0, event[3], event[4], Held(event[5], event[6]));
        break;
    }
    case kWebKey:
        CoreKey(window, UINT(event[1]), event[2] != 0, Held(0, event[6]));
        break;
    case kWebCommand:
        CoreMenuChosen(window, UINT(event[1]));
        break;
    case kWebCloseBox:
        CoreCloseBox(window);
        break;
    case kWebKeyboardLost:
        CoreKeyboardLost(window);
        break;
    case kWebDestroyed:
        // Its procedure hears of the destruction now, as the program's
        // own DestroyWindow would tell it.
        CoreWindowDestroyed(window);
        break;
    default:
        break;
    }
}

}  // namespace

void HostWaitForInput()
{
    for (;;) {
        int32_t event[7];
        for (int kind; (kind = pixmora_web_take_event(event)) != kWebNoEvent;)
            Report(kind, event);
        if (CoreHasWork())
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
