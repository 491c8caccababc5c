// Window geometry: the outer rectangle, the client area inside it and the
// client image that follows every change of size.
#include "window.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

ClientPixels::~ClientPixels()
{
    std::free(m_words);
}

void ClientPixels::Resize(int oldWidth, int oldHeight, int width, int height)
{
    const size_t count = size_t(width) * size_t(height);
    if (count == 0) {
        std::free(m_words);
        m_words = nullptr;
        return;
    }
    if (!m_words) {
        m_words = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
        if (!m_words)
            throw std::bad_alloc();
        return;
    }
    const int keepWidth = std::min(width, oldWidth);
    const int keepHeight = std::min(height, oldHeight);
    // Narrower rows close up from the top before the block shrinks; wider
    // ones spread out from the bottom once it has grown, so that no row is
    // overwritten before it has moved.
    if (width < oldWidth) {
        for (int y = 1; y < keepHeight; ++y)
            std::memmove(m_words + size_t(y) * width, m_words + size_t(y) * oldWidth, size_t(keepWidth) * 4);
    }
    if (count != size_t(oldWidth) * size_t(oldHeight)) {
        auto* words = static_cast<uint32_t*>(std::realloc(m_words, count * sizeof(uint32_t)));
        if (!words)
            throw std::bad_alloc();
        m_words = words;
    }
    if (width > oldWidth) {
        for (int y = keepHeight - 1; y >= 0; --y) {
            uint32_t* row = m_words + size_t(y) * width;
            std::memmove(row, m_words + size_t(y) * oldWidth, size_t(keepWidth) * 4);
            std::memset(row + keepWidth, 0, size_t(width - keepWidth) * 4);
        }
    }
    // Pixels that were not on screen before start black: with no background
    // brush nothing else would ever be there until the window paints them.
    std::memset(m_words + size_t(keepHeight) * width, 0, (count - size_t(keepHeight) * width) * 4);
}

static RECT ClientBounds(const CoreWindow& w)
{
    return RECT{0, 0, w.width, w.height};
}

static void ResizeClientImage(CoreWindow* w, int width, int height)
{
    if (width == w->width && height == w->height)
        return;
    const int keepWidth = std::min(width, w->width);
    const int keepHeight = std::min(height, w->height);
    w->pixels.Resize(w->width, w->height, width, height);
    w->width = width;
    w->height = height;

    // The update region never reaches outside the client area.
    UpdateRegion clipped;
    for (const RECT& r : w->update.rects)
        RegionAdd(&clipped, r, ClientBounds(*w));
    w->update = clipped;

    // Nor does what is still to be shown, which gains what is new.
    UpdateRegion unshown;
    for (const RECT& r : w->unshown.rects)
        RegionAdd(&unshown, r, ClientBounds(*w));
    RegionAdd(&unshown, RECT{keepWidth, 0, width, height}, ClientBounds(*w));
    RegionAdd(&unshown, RECT{0, keepHeight, width, height}, ClientBounds(*w));
    w->unshown = unshown;
}

void CoreSetOuterRect(CoreWindow* w, const RECT& outer, bool repaint)
{
    const int oldWidth = w->width;
    const int oldHeight = w->height;
    w->outer = outer;
    const int width = std::max(0, int(outer.right - outer.left) - int(w->insets.left + w->insets.right));
    const int height = std::max(0, int(outer.bottom - outer.top) - int(w->insets.top + w->insets.bottom));
    ResizeClientImage(w, width, height);
    if (!repaint)
        return;

    const UINT classStyle = w->windowClass->fields.style;
    const bool redrawAll = ((classStyle & CS_HREDRAW) && width != oldWidth) ||
                           ((classStyle & CS_VREDRAW) && height != oldHeight);
    if (redrawAll) {
        CoreInvalidate(w, nullptr, true);
        return;
    }
    // Only what was not there before needs painting: the strip to the right
    // of the old width, then the strip below the old height.
    if (width > oldWidth) {
        const RECT right = {oldWidth, 0, width, height};
        CoreInvalidate(w, &right, true);
    }
    if (height > oldHeight) {
        const RECT bottom = {0, oldHeight, width, height};
        CoreInvalidate(w, &bottom, true);
    }
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w || !lpRect)
        return FALSE;
    *lpRect = w->outer;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w || !lpRect)
        return FALSE;
    *lpRect = ClientBounds(*w);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w)
        return FALSE;
    const RECT outer = {X, Y, X + std::max(0, nWidth), Y + std::max(0, nHeight)};
    HostGetInsets(hWnd, &w->insets);
    CoreSetOuterRect(w, outer, bRepaint != FALSE);
    HostMoveWindow(hWnd, &w->outer);
    return TRUE;
}

void CoreWindowResized(HWND window, const RECT* outer)
{
    CoreWindow* w = CoreFindWindow(window);
    if (!w || !outer)
        return;
    HostGetInsets(window, &w->insets);
    CoreSetOuterRect(w, *outer, true);
}
