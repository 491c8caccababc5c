// Drawing the view onto the surface, and the view refresh that every change
// of the picture ends with.
#ifndef PIXMORA_RENDER_H
#define PIXMORA_RENDER_H

#include <windows.h>

// Draws the whole view from the picture state onto g_surface; always 0.
int RenderPicture(HWND window);
// RenderPicture, then InvalidateRect without erasing, then UpdateWindow, so
// the window shows the change before this returns.
void RefreshView(HWND window);

#endif
