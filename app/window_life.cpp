// Creation, close, destruction and paint of the main window.
#include "app/window_life.h"

#include "display/dib_surface.h"
#include "display/render.h"
#include "picture/palettes.h"
#include "picture/picture.h"

#include <windows.h>

#include <new>

static const int kSurfaceWidth = 640;
static const int kSurfaceHeight = 480;

int OnCreate(HWND window, WPARAM, LPARAM)
{
    if (CreateDocument(window))
        return 0;
    // A surface that was made but could not be created still holds its
    // memory DC.
    ReleaseSurface(window);
    return -1;
}

int CreateDocument(HWND window)
{
    g_presetIndex = 2;
    ApplyPalettePreset(2);
    DibSurface* surface = new (std::nothrow) DibSurface;
    if (!surface)
        return 0;
    g_surface = surface;
    if (!g_surface->Create(kSurfaceWidth, kSurfaceHeight, nullptr))
        return 0;
    // No invalidation: the window is not shown yet, and WinMain paints it.
    RenderPicture(window);
    return 1;
}

int OnClose(HWND window, WPARAM, LPARAM)
{
    ReleaseSurface(window);
    DestroyWindow(window);
    return 0;
}

// g_surface goes back to null, so a late WM_PAINT or a second WM_CLOSE finds
// no surface instead of freed memory.
int ReleaseSurface(HWND)
{
    if (g_surface) {
        delete g_surface;
        g_surface = nullptr;
    }
    return 1;
}

int OnDestroy(HWND, WPARAM, LPARAM)
{
    PostQuitMessage(0);
    return 0;
}

// The whole surface is copied whatever the update region; the paint DC
// clips it.
int OnPaint(HWND window, WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    if (g_surface)
        g_surface->Blit(paint.hdc, 0, 0, SRCCOPY);
    EndPaint(window, &paint);
    return 0;
}
