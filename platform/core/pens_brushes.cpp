// Pens and solid brushes. Both draw in one solid colour; a pen's colour is
// what LineTo lights, a brush's what FillRect and FrameRect write.
#include "gdi.h"

#include <new>

// FIXME: a pen wider than one pixel still draws one pixel wide; nothing in
// the program asks for a wider pen.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle != PS_SOLID || cWidth < 0)
        return nullptr;
    auto* pen = new (std::nothrow) GdiPen;
    if (!pen)
        return nullptr;
    pen->colour = color & 0x00FFFFFF;
    GdiRegister(pen);
    return reinterpret_cast<HPEN>(static_cast<GdiObject*>(pen));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    auto* brush = new (std::nothrow) GdiBrush;
    if (!brush)
        return nullptr;
    brush->colour = color & 0x00FFFFFF;
    GdiRegister(brush);
    return reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(brush));
}
