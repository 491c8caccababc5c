// The program's entry and its one main window.
#ifndef PIXMORA_MAIN_WINDOW_H
#define PIXMORA_MAIN_WINDOW_H

#include <windows.h>

// The module instance handle that WinMain received.
extern HINSTANCE g_hInstance;

// Posted by WinMain once the window is shown, and handled by OnFitWindow:
// the frame's size is known only then.
const UINT kFitMessage = WM_USER;

// Makes the client area exactly as large as the surface, keeping the
// window's top-left corner where it is; always 0.
int OnFitWindow(HWND window, WPARAM wParam, LPARAM lParam);

#endif
