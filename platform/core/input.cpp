// The user's actions as the backend reports them, in device terms, turned
// into the messages Windows posts for them: the mouse buttons' messages with
// their MK_ flags and client point, key messages with the lParam of repeat
// count, Alt, previous state and transition, menu commands and the close
// box.
#include "menu_tree.h"
#include "window.h"

#include <windows.h>

#include <bitset>

namespace {

// Virtual keys down as far as the messages so far tell, for the
// previous-state bit: one table for the thread, as Windows keeps it.
std::bitset<256> g_keysDown;

unsigned HeldBit(HostButton button)
{
    switch (button) {
    case HostButton::Left:
        return kHostHeldLeft;
    case HostButton::Middle:
        return kHostHeldMiddle;
    case HostButton::Right:
        return kHostHeldRight;
    }
    return 0;
}

UINT ButtonMessage(HostButton button, bool down)
{
    switch (button) {
    case HostButton::Left:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case HostButton::Middle:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case HostButton::Right:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    }
    return 0;
}

// MK_ flags: the buttons held after the event, Shift and Ctrl.
WPARAM ButtonFlags(unsigned held)
{
    WPARAM flags = 0;
    if (held & kHostHeldLeft)
        flags |= MK_LBUTTON;
    if (held & kHostHeldMiddle)
        flags |= MK_MBUTTON;
    if (held & kHostHeldRight)
        flags |= MK_RBUTTON;
    if (held & kHostHeldShift)
        flags |= MK_SHIFT;
    if (held & kHostHeldControl)
        flags |= MK_CONTROL;
    return flags;
}

}  // namespace

bool CoreButton(HWND window, HostButton button, bool down, int x, int y, unsigned held)
{
    const UINT message = ButtonMessage(button, down);
    if (!message)
        return false;
    held = down ? held | HeldBit(button) : held & ~HeldBit(button);
    // Each coordinate travels as a 16-bit word, so a point left of or above
    // the client area reads back as negative through a signed short.
    return PostMessageA(window, message, ButtonFlags(held), MAKELPARAM(x, y)) != FALSE;
}

// A key held with Alt and the Alt key itself come as system keys. The
// lParam has a repeat count of 1, bit 29 while Alt is held, bit 30 when the
// key was already down (an auto-repeat, and every release) and bit 31 for a
// release.
bool CoreKey(HWND window, UINT virtualKey, bool down, unsigned held)
{
    if (virtualKey == 0 || virtualKey >= g_keysDown.size())
        return false;
    const bool alt = (held & kHostHeldAlt) || virtualKey == VK_MENU;
    const bool wasDown = g_keysDown.test(virtualKey);
    g_keysDown.set(virtualKey, down);
    DWORD lParam = 1;
    if (alt)
        lParam |= DWORD(1) << 29;
    if (wasDown || !down)
        lParam |= DWORD(1) << 30;
    if (!down)
        lParam |= DWORD(1) << 31;
    UINT message;
    if (down)
        message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else
        message = alt ? WM_SYSKEYUP : WM_KEYUP;
    return PostMessageA(window, message, virtualKey, LPARAM(lParam)) != FALSE;
}

void CoreKeyboardLost(HWND)
{
    g_keysDown.reset();
}

bool CoreMenuChosen(HWND window, UINT id)
{
    CoreWindow* w = CoreFindWindow(window);
    const std::vector<HostMenuItem>* menu = w ? CoreHostMenu(w->menu) : nullptr;
    if (!menu || CoreFindMenuCommand(*menu, id) != CoreMenuCommand::Enabled)
        return false;
    return PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0) != FALSE;
}

bool CoreCloseBox(HWND window)
{
    return CoreWindowMenuChosen(window, SC_CLOSE);
}

bool CoreWindowMenuChosen(HWND window, WPARAM command)
{
    return PostMessageA(window, WM_SYSCOMMAND, command, 0) != FALSE;
}
