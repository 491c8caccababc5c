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

// What the frame must do for a system command, its low four bits masked
// off: false for the commands that need nothing of it, and for moving and
// sizing from the keyboard, which belong to the window manager.
static bool RequestOf(WPARAM command, HostRequest* request)
{
    switch (command) {
    case SC_MINIMIZE:
        *request = HostRequest::Minimize;
        return true;
    case SC_MAXIMIZE:
        *request = HostRequest::Maximize;
        return true;
    case SC_RESTORE:
        *request = HostRequest::Restore;
        return true;
    case SC_KEYMENU:
        *request = HostRequest::OpenMenuBar;
        return true;
    default:
        return false;
    }
}

static void SystemCommand(HWND hWnd, WPARAM command)
{
    HostRequest request;
    if (command == SC_CLOSE)
        SendMessageA(hWnd, WM_CLOSE, 0, 0);
    else if (CoreFindWindow(hWnd) && RequestOf(command, &request))
        HostWindowRequest(hWnd, request);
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
