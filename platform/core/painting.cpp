// Painting: the update region, WM_PAINT on demand, and the paint DC on the
// window's client image.
#include "window.h"
#include "window_dc.h"

#include <windows.h>

#include <vector>

void CoreInvalidate(CoreWindow* w, const RECT* rect, bool erase)
{
    // A hidden window has nothing on screen to repair; showing it
    // invalidates all of it.
    if (!w->visible)
        return;
    const RECT client = {0, 0, w->width, w->height};
    RegionAdd(&w->update, rect ? *rect : client, client);
    if (erase && !RegionEmpty(w->update))
        w->erasePending = true;
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w)
        return FALSE;
    CoreInvalidate(w, lpRect, bErase != FALSE);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w)
        return FALSE;
    if (w->visible && !RegionEmpty(w->update))
        SendMessageA(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

void CoreDispatchPaints()
{
    // Handles, not records: a paint handler may destroy a window.
    std::vector<HWND> due;
    for (CoreWindow* w : CoreLiveWindows())
        if (w->visible && !RegionEmpty(w->update))
            due.push_back(w->handle);
    for (HWND window : due)
        UpdateWindow(window);
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    if (!lpPaint)
        return nullptr;
    // A failed BeginPaint leaves a record with no DC, which EndPaint and
    // every drawing call refuse.
    *lpPaint = PAINTSTRUCT{};
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w)
        return nullptr;
    const UpdateRegion region = w->update;
    const bool erase = w->erasePending;
    // Validating first means whatever the paint handler invalidates anew is
    // painted by a later WM_PAINT.
    RegionClear(&w->update);
    w->erasePending = false;

    HDC dc = CoreCreateImageDC(w->pixels.data(), w->width, w->height, w->width * 4, region.rects.data(),
                               int(region.rects.size()));
    if (!dc)
        return nullptr;
    lpPaint->hdc = dc;
    lpPaint->rcPaint = RegionBounds(region);
    // The window's own WM_ERASEBKGND answer says whether the background is
    // done; fErase tells the paint handler it is not.
    lpPaint->fErase = erase && SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

static bool Inside(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Shows what the paint changed, and whatever part of the paint the screen
// has not been shown yet: a paint that redraws the same pixels sends
// nothing, one that changes a cell sends the cell.
BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint || !lpPaint->hdc)
        return FALSE;
    const std::vector<RECT> damage = CoreImageDamage(lpPaint->hdc);
    CoreReleaseImageDC(lpPaint->hdc);
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w)
        return TRUE;
    const RECT& painted = lpPaint->rcPaint;
    if (painted.right <= painted.left || painted.bottom <= painted.top)
        return TRUE;

    UpdateRegion shown;
    UpdateRegion stillUnshown;
    for (const RECT& r : w->unshown.rects) {
        RegionAdd(&shown, r, painted);
        if (!Inside(painted, r))
            RegionAdd(&stillUnshown, r, RECT{0, 0, w->width, w->height});
    }
    w->unshown = stillUnshown;
    std::vector<RECT> present = shown.rects;
    for (const RECT& r : damage) {
        bool covered = false;
        for (const RECT& s : shown.rects)
            covered = covered || Inside(s, r);
        if (!covered)
            present.push_back(r);
    }
    for (const RECT& r : present)
        HostPresent(hWnd, &r);
    return TRUE;
}

const uint32_t* CoreClientImage(HWND window, int* width, int* height, int* stride)
{
    CoreWindow* w = CoreFindWindow(window);
    if (!w)
        return nullptr;
    if (width)
        *width = w->width;
    if (height)
        *height = w->height;
    if (stride)
        *stride = w->width * 4;
    return w->pixels.data();
}

HDC CoreWindowDC(HWND window)
{
    CoreWindow* w = CoreFindWindow(window);
    if (!w)
        return nullptr;
    const RECT client = {0, 0, w->width, w->height};
    return CoreCreateImageDC(w->pixels.data(), w->width, w->height, w->width * 4, &client, 1);
}
