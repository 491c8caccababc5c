// DefWindowProcA: what the system does with the messages a window procedure
// leaves to it.
#include "host.h"
#include "test_hooks.h"
#include "window.h"

#include <windows.h>

// Bit 29 of a key message's lParam: Alt was held.
static const LPARAM kAltDown = LPARAM(1) << 29;

static LRESULT EraseBackground(HWND hWnd, HDC dc)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w || !w->windowClass->fields.hbrBackground || !dc)
        return 0;
    const RECT client = {0, 0, w->width, w->height};
    FillRect(dc, &client, w->windowClass->fields.hbrBackground);
    return 1;
}

// The state a system command, its low four bits masked off, puts the
// window in; false for the commands that change no state, and for moving
// and sizing from the keyboard, which belong to the window manager.
static bool StateOf(WPARAM command, HostShow* show)
{
    switch (command) {
    case SC_MINIMIZE:
        *show = HostShow::Minimized;
        return true;
    case SC_MAXIMIZE:
        *show = HostShow::Maximized;
        return true;
    case SC_RESTORE:
        *show = HostShow::Restored;
        return true;
    default:
        return false;
    }
}

// A state command changes only the state of a window on screen, as the
// window menu it comes from is only there while the window is.
static void SystemCommand(HWND hWnd, WPARAM command)
{
    HostShow show;
    const CoreWindow* w = CoreFindWindow(hWnd);
    if (command == SC_CLOSE)
        SendMessageA(hWnd, WM_CLOSE, 0, 0);
    else if (w && command == SC_KEYMENU)
        HostOpenMenuBar(hWnd);
    else if (w && w->visible && StateOf(command, &show))
        HostShowWindow(hWnd, show);
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    CoreRecordDefWindowProc(hWnd, Msg, wParam, lParam);
    switch (Msg) {
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits belong to the system, so they are masked off
        // before the command is looked at.
        SystemCommand(hWnd, wParam & 0xFFF0);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & kAltDown))
            SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (BeginPaint(hWnd, &paint))
            EndPaint(hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
    default:
        return 0;
    }
}
