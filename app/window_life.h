// The main window's life: the document and surface made at creation, freed
// at close, and the paint that copies the surface to the window.
#ifndef PIXMORA_WINDOW_LIFE_H
#define PIXMORA_WINDOW_LIFE_H

#include <windows.h>

// 0 to go on with the creation, -1 to refuse it when no surface can be made.
int OnCreate(HWND window, WPARAM wParam, LPARAM lParam);
// Frees the surface and destroys the window; asks nothing.
int OnClose(HWND window, WPARAM wParam, LPARAM lParam);
// Posts the quit message with exit code 0.
int OnDestroy(HWND window, WPARAM wParam, LPARAM lParam);
// Copies the whole surface to the client area.
int OnPaint(HWND window, WPARAM wParam, LPARAM lParam);

// Palette 2, the surface in g_surface and the first view: 1, or 0 when the
// surface cannot be made.
int CreateDocument(HWND window);
// Deletes the surface, if there is one, and leaves g_surface null; always 1.
int ReleaseSurface(HWND window);

#endif
