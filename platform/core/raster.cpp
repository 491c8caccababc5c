// Fills, frames and lines: the pixel rules of FillRect, FrameRect and
// MoveToEx/LineTo, and GetPixel to read the result back.
//
// Coordinates are pixels of the DC's target, x to the right and y down from
// its top-left corner, whatever the order of the rows in memory. Every
// primitive writes only inside the target and, for a window's image DC,
// inside its clip rectangles; what falls outside is dropped, never wrapped.
#include "gdi.h"

#include <algorithm>

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc)
        return FALSE;
    lprc->left = xLeft;
    lprc->top = yTop;
    lprc->right = xRight;
    lprc->bottom = yBottom;
    return TRUE;
}

static GdiBrush* LookupBrush(HBRUSH hbr)
{
    GdiObject* object = GdiLookup(hbr);
    if (!object || object->kind != GdiKind::Brush)
        return nullptr;
    return static_cast<GdiBrush*>(object);
}

// Fills columns left..right-1 and rows top..bottom-1 with the brush given,
// not the one selected. An empty or inverted rectangle, or NULL_BRUSH, fills
// nothing and still succeeds.
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    GdiDc* dc = GdiLookupDc(hDC);
    GdiBrush* brush = LookupBrush(hbr);
    if (!dc || !lprc || !brush)
        return 0;
    if (brush->empty)
        return 1;
    GdiFillBox(GdiTarget(dc), lprc->left, lprc->top, lprc->right, lprc->bottom, brush->colour);
    return 1;
}

// Draws a border one pixel wide along the inside of the bounds FillRect
// would fill: row top and row bottom-1 across columns left..right-1, column
// left and column right-1 down rows top..bottom-1. A rectangle one pixel
// wide or high is filled whole; an empty or inverted one draws nothing.
int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    GdiDc* dc = GdiLookupDc(hDC);
    GdiBrush* brush = LookupBrush(hbr);
    if (!dc || !lprc || !brush)
        return 0;
    const LONG l = lprc->left, t = lprc->top, r = lprc->right, b = lprc->bottom;
    if (brush->empty || l >= r || t >= b)
        return 1;
    const PixelTarget& target = GdiTarget(dc);
    GdiFillBox(target, l, t, r, t + 1, brush->colour);
    GdiFillBox(target, l, b - 1, r, b, brush->colour);
    GdiFillBox(target, l, t, l + 1, b, brush->colour);
    GdiFillBox(target, r - 1, t, r, b, brush->colour);
    return 1;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->position;
    dc->position = {x, y};
    return TRUE;
}

// Keeps a coordinate within one pixel of the target, so that far-away end
// points cost nothing and no arithmetic overflows.
static int ClampTo(int64_t v, int extent)
{
    return int(std::clamp<int64_t>(v, -1, int64_t(extent) + 1));
}

// Lights the pixels from (x0, y0) up to, but not including, (x1, y1).
// Horizontal and vertical lines are one run. Any other line steps one pixel
// along its major axis at a time; its minor coordinate at step i is the
// start's plus i * minor / major rounded to the nearest pixel, halves away
// from the start. Only the steps whose major coordinate lies on the target
// are visited.
static void DrawLine(const PixelTarget& target, int64_t x0, int64_t y0, int64_t x1, int64_t y1, COLORREF colour)
{
    if (target.format == PixelTarget::None)
        return;
    const int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0)
        return;
    if (dy == 0) {
        const int64_t a = dx > 0 ? x0 : x1 + 1, b = dx > 0 ? x1 : x0 + 1;
        GdiFillBox(target, ClampTo(a, target.width), ClampTo(y0, target.height), ClampTo(b, target.width),
                   ClampTo(y0 + 1, target.height), colour);
        return;
    }
    if (dx == 0) {
        const int64_t a = dy > 0 ? y0 : y1 + 1, b = dy > 0 ? y1 : y0 + 1;
        GdiFillBox(target, ClampTo(x0, target.width), ClampTo(a, target.height), ClampTo(x0 + 1, target.width),
                   ClampTo(b, target.height), colour);
        return;
    }
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const int64_t n = dMajor < 0 ? -dMajor : dMajor;
    const int64_t m = dMinor < 0 ? -dMinor : dMinor;
    const int64_t stepMajor = dMajor < 0 ? -1 : 1, stepMinor = dMinor < 0 ? -1 : 1;
    const int64_t extent = xMajor ? target.width : target.height;
    // Steps i in [first, last) keep major0 + stepMajor * i inside 0..extent-1.
    int64_t first = 0, last = n;
    if (stepMajor > 0) {
        first = std::max<int64_t>(first, -major0);
        last = std::min<int64_t>(last, extent - major0);
    } else {
        first = std::max<int64_t>(first, major0 - extent + 1);
        last = std::min<int64_t>(last, major0 + 1);
    }
    for (int64_t i = first; i < last; ++i) {
        const __int128 scaled = (__int128(2) * i * m + n) / (__int128(2) * n);
        const int64_t major = major0 + stepMajor * i;
        const int64_t minor = minor0 + stepMinor * int64_t(scaled);
        const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
        if (y >= 0 && y < target.height && x >= 0 && x < target.width)
            GdiPlot(target, int(x), int(y), colour);
    }
}

// Draws with the selected pen from the current position to (x, y), end
// point excluded, and makes (x, y) the current position. NULL_PEN only
// moves.
BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc)
        return FALSE;
    const POINT from = dc->position;
    dc->position = {x, y};
    if (!dc->pen->empty)
        DrawLine(GdiTarget(dc), from.x, from.y, x, y, dc->pen->colour);
    return TRUE;
}

// CLR_INVALID outside the target or its clip, and on a DC without pixels.
COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc)
        return CLR_INVALID;
    return GdiReadPixel(GdiTarget(dc), x, y);
}
