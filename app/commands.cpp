// The window's close commands and the simple menu commands.
#include "app/commands.h"

#include "display/render.h"
#include "picture/picture.h"

#include <windows.h>

int OnSysClose(HWND window, WPARAM, LPARAM)
{
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

int OnFileExit(HWND window, WPARAM wParam, LPARAM lParam)
{
    return OnSysClose(window, wParam, lParam);
}

// Clearing asks nothing and keeps the palette, the current colour, the
// preset number and the last click.
int OnFileNew(HWND window, WPARAM, LPARAM)
{
    ClearCells();
    RefreshView(window);
    return 0;
}

int OnNoCommand(HWND, WPARAM, LPARAM)
{
    return 0;
}
