// The main window's procedure: routes every message to its handler, and
// every message without one to DefWindowProcA.
#ifndef PIXMORA_WINDOW_PROC_H
#define PIXMORA_WINDOW_PROC_H

#include <windows.h>

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
