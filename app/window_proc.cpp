// The dispatch table of the main window. A message that has a handler never
// reaches DefWindowProcA, and the handler's result goes to the system as it
// is.
#include "app/window_proc.h"

#include "app/commands.h"
#include "app/main_window.h"
#include "app/window_life.h"
#include "files/picture_file.h"
#include "picture/editing.h"

#include <windows.h>

// Commands look at the low word only; the handler gets the whole wParam.
static LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kCommandExit:
        return OnFileExit(window, wParam, lParam);
    case kCommandVersion:
        return OnNoCommand(window, wParam, lParam);
    case kCommandNew:
        return OnFileNew(window, wParam, lParam);
    case kCommandOpen:
        return OnFileOpen(window, wParam, lParam);
    case kCommandSave:
        return OnFileSave(window, wParam, lParam);
    case kCommandSaveAs:
        return OnNoCommand(window, wParam, lParam);
    default:
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(window, wParam, lParam);
    case WM_DESTROY:
        return OnDestroy(window, wParam, lParam);
    case WM_PAINT:
        return OnPaint(window, wParam, lParam);
    case WM_CLOSE:
        return OnClose(window, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_UP)
            return OnNextPreset(window, VK_UP, lParam);
        if (wParam == VK_DOWN)
            return OnPreviousPreset(window, VK_DOWN, lParam);
        break;
    case WM_COMMAND:
        return OnCommand(window, wParam, lParam);
    case WM_SYSCOMMAND:
        // The whole wParam: SC_CLOSE with any of its low bits set is the
        // system's business.
        if (wParam == SC_CLOSE)
            return OnSysClose(window, SC_CLOSE, lParam);
        break;
    case WM_LBUTTONDOWN:
        return OnLButtonDown(window, wParam, lParam);
    case WM_RBUTTONDOWN:
        return OnRButtonDown(window, wParam, lParam);
    case kFitMessage:
        return OnFitWindow(window, wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
