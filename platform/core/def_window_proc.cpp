// DefWindowProcA: what the system does with the messages a window procedure
// leaves to it.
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
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hWnd, WM_CLOSE, 0, 0);
        else if (CoreFindWindow(hWnd))
            HostSysCommand(hWnd, wParam & 0xFFF0);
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
