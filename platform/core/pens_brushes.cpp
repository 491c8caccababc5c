// Pens and solid brushes. Both draw in one solid colour; a pen's colour is
// what LineTo lights, a brush's what FillRect and FrameRect write.
#include "gdi.h"

#include <new>

namespace {

template <typename Tool>
Tool* NewTool(COLORREF colour)
{
    Tool* tool = GdiNewTool<Tool>();
    if (!tool)
        return nullptr;
    if (!GdiRegister(tool)) {
        GdiRecycle(tool);
        return nullptr;
    }
    tool->colour = colour & 0x00FFFFFF;
    return tool;
}

}  // namespace

// FIXME: a pen wider than one pixel still draws one pixel wide; nothing in
// the program asks for a wider pen.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle != PS_SOLID || cWidth < 0)
        return nullptr;
    GdiPen* pen = NewTool<GdiPen>(color);
    return pen ? reinterpret_cast<HPEN>(static_cast<GdiObject*>(pen)) : nullptr;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    GdiBrush* brush = NewTool<GdiBrush>(color);
    return brush ? reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(brush)) : nullptr;
}
