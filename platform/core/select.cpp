// SelectObject: a DC holds one pen, one brush, one font and, for a memory
// DC, one bitmap; selecting an object returns the one it displaces.
#include "gdi.h"

static HGDIOBJ HandleOf(GdiObject* object)
{
    return object;
}

// Puts a pen or brush in the DC's `slot` for it.
template <typename Tool>
static HGDIOBJ SelectTool(Tool** slot, Tool* tool)
{
    if (tool->deletePending)
        return nullptr;
    Tool* previous = *slot;
    if (!tool->stock)
        ++tool->selections;
    *slot = tool;
    // The displaced one may be freed right here if it was deleted while
    // selected; its handle is still what the caller gets back, as on Windows.
    HGDIOBJ result = HandleOf(previous);
    GdiReleaseTool(previous);
    return result;
}

// A bitmap goes only into a memory DC and into one DC at a time. The stock
// monochrome bitmap is shared by every memory DC that has nothing else.
static HGDIOBJ SelectBitmap(GdiDc* dc, GdiBitmap* bitmap)
{
    if (dc->dcKind != DcKind::Memory)
        return nullptr;
    if (bitmap->selectedInto && bitmap->selectedInto != dc)
        return nullptr;
    GdiBitmap* previous = dc->bitmap;
    if (previous && !previous->stock)
        previous->selectedInto = nullptr;
    if (!bitmap->stock)
        bitmap->selectedInto = dc;
    dc->bitmap = bitmap;
    GdiUpdateTarget(dc);
    return HandleOf(previous);
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    GdiDc* dc = GdiLookupDc(hdc);
    GdiObject* object = GdiLookup(h);
    if (!dc || !object)
        return nullptr;
    switch (object->kind) {
    case GdiKind::Pen:
        return SelectTool(&dc->pen, static_cast<GdiPen*>(object));
    case GdiKind::Brush:
        return SelectTool(&dc->brush, static_cast<GdiBrush*>(object));
    case GdiKind::Font: {
        GdiFont* previous = dc->font;
        dc->font = static_cast<GdiFont*>(object);
        return HandleOf(previous);
    }
    case GdiKind::Bitmap:
        return SelectBitmap(dc, static_cast<GdiBitmap*>(object));
    case GdiKind::Dc:
        return nullptr;
    }
    return nullptr;
}
