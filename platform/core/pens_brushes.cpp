// Pens and solid brushes. Both draw in one solid colour; a pen's colour is
// what LineTo lights, a brush's what FillRect and FrameRect write.
#include "gdi.h"

#include <new>
#include <type_traits>

namespace {

// Freed pens and brushes, linked through their first word, ready to be made
// again without the allocator. A few suffice: a drawing pass holds only one
// or two at a time.
struct FreeTool {
    FreeTool* next;
};
constexpr int kKeptTools = 8;
FreeTool* g_freeTools[2];  // pens, brushes
int g_freeCount[2];

int ListOf(GdiKind kind)
{
    return kind == GdiKind::Pen ? 0 : 1;
}

template <typename Tool>
Tool* NewTool(GdiKind kind, COLORREF colour)
{
    const int list = ListOf(kind);
    Tool* tool;
    if (FreeTool* reused = g_freeTools[list]) {
        g_freeTools[list] = reused->next;
        --g_freeCount[list];
        tool = new (reused) Tool;
    } else {
        tool = new (std::nothrow) Tool;
        if (!tool)
            return nullptr;
    }
    tool->colour = colour & 0x00FFFFFF;
    if (!GdiRegister(tool)) {
        GdiRecycleTool(tool);
        return nullptr;
    }
    return tool;
}

}  // namespace

// A freed tool's memory holds the list's link; the tools need no destructor
// to run before their memory is made into another of the same kind.
static_assert(sizeof(GdiPen) >= sizeof(FreeTool) && sizeof(GdiBrush) >= sizeof(FreeTool));
static_assert(std::is_trivially_destructible_v<GdiPen> && std::is_trivially_destructible_v<GdiBrush>);

void GdiRecycleTool(GdiSolidTool* tool)
{
    const int list = ListOf(tool->kind);
    if (g_freeCount[list] == kKeptTools) {
        if (tool->kind == GdiKind::Pen)
            delete static_cast<GdiPen*>(tool);
        else
            delete static_cast<GdiBrush*>(tool);
        return;
    }
    auto* entry = reinterpret_cast<FreeTool*>(tool);
    entry->next = g_freeTools[list];
    g_freeTools[list] = entry;
    ++g_freeCount[list];
}

// FIXME: a pen wider than one pixel still draws one pixel wide; nothing in
// the program asks for a wider pen.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle != PS_SOLID || cWidth < 0)
        return nullptr;
    GdiPen* pen = NewTool<GdiPen>(GdiKind::Pen, color);
    return pen ? reinterpret_cast<HPEN>(static_cast<GdiObject*>(pen)) : nullptr;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    GdiBrush* brush = NewTool<GdiBrush>(GdiKind::Brush, color);
    return brush ? reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(brush)) : nullptr;
}
