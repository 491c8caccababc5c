// GDI handles: the registry of live objects, the stock objects, deletion and
// the count of live objects.
#include "gdi.h"
#include "handle_set.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct StockObjects {
    GdiBrush whiteBrush, lightGreyBrush, greyBrush, darkGreyBrush, blackBrush, nullBrush;
    GdiPen whitePen, blackPen, nullPen;
    GdiFont font;
    GdiBitmap monochrome;  // the 1 by 1 bitmap every memory DC starts with

    constexpr StockObjects()
    {
        SetBrush(whiteBrush, RGB(255, 255, 255));
        SetBrush(lightGreyBrush, RGB(192, 192, 192));
        SetBrush(greyBrush, RGB(128, 128, 128));
        SetBrush(darkGreyBrush, RGB(64, 64, 64));
        SetBrush(blackBrush, RGB(0, 0, 0));
        SetBrush(nullBrush, 0);
        nullBrush.empty = true;
        SetPen(whitePen, RGB(255, 255, 255));
        SetPen(blackPen, RGB(0, 0, 0));
        SetPen(nullPen, 0);
        nullPen.empty = true;
        font.stock = true;
        monochrome.stock = true;
        monochrome.width = 1;
        monochrome.height = 1;
        monochrome.stride = 2;  // device-dependent rows are padded to 16 bits
        monochrome.bitsPixel = 1;
    }
    static constexpr void SetBrush(GdiBrush& brush, COLORREF colour)
    {
        brush.stock = true;
        brush.colour = colour;
    }
    static constexpr void SetPen(GdiPen& pen, COLORREF colour)
    {
        pen.stock = true;
        pen.colour = colour;
    }
};

// Constant-initialised, so it exists before any static constructor
// elsewhere draws, and a lookup needs no guard.
StockObjects g_stock;

StockObjects& Stock()
{
    return g_stock;
}

// Every object with a handle: the live non-stock ones and the retired pens
// and brushes. Zero-initialised, so it is ready before any static
// constructor elsewhere draws.
HandleSet g_registered;
size_t g_retiredCount;

// Retired pens and brushes, kept for the next one made: a view refresh
// makes and deletes one brush per palette entry. A few suffice, as a
// drawing pass holds only one or two at a time.
constexpr int kKeptTools = 8;
GdiSolidTool* g_retired[2];  // pens, brushes
int g_retiredOfKind[2];

int ListOf(GdiKind kind)
{
    return kind == GdiKind::Pen ? 0 : 1;
}

GdiObject* StockLookup(const void* handle)
{
    StockObjects& s = Stock();
    const uintptr_t p = reinterpret_cast<uintptr_t>(handle);
    const uintptr_t first = reinterpret_cast<uintptr_t>(&s);
    if (p < first || p >= first + sizeof s)
        return nullptr;
    GdiObject* const all[] = {&s.whiteBrush, &s.lightGreyBrush, &s.greyBrush, &s.darkGreyBrush, &s.blackBrush,
                              &s.nullBrush,  &s.whitePen,       &s.blackPen,  &s.nullPen,       &s.font,
                              &s.monochrome};
    for (GdiObject* object : all)
        if (object == handle)
            return object;
    return nullptr;
}

void Destroy(GdiObject* object)
{
    switch (object->kind) {
    case GdiKind::Pen:
        delete static_cast<GdiPen*>(object);
        break;
    case GdiKind::Brush:
        delete static_cast<GdiBrush*>(object);
        break;
    case GdiKind::Font:
        delete static_cast<GdiFont*>(object);
        break;
    case GdiKind::Bitmap: {
        auto* bitmap = static_cast<GdiBitmap*>(object);
        std::free(bitmap->bits);
        delete bitmap;
        break;
    }
    case GdiKind::Dc:
        delete static_cast<GdiDc*>(object);
        break;
    }
}

// Keeps a pen or brush for reuse when there is room: its handle stops being
// live, its memory and its registry slot stay.
bool Retire(GdiObject* object)
{
    if (object->kind != GdiKind::Pen && object->kind != GdiKind::Brush)
        return false;
    const int list = ListOf(object->kind);
    if (g_retiredOfKind[list] == kKeptTools)
        return false;
    auto* tool = static_cast<GdiSolidTool*>(object);
    tool->retired = true;
    tool->nextRetired = g_retired[list];
    g_retired[list] = tool;
    ++g_retiredOfKind[list];
    ++g_retiredCount;
    return true;
}

}  // namespace

const void* g_gdiRecent[2 << kGdiRecentSetBits];
GdiDc* g_gdiLastDc;

namespace {

// The most recent first: the one found now goes in front of its set.
void NoteRecent(const void* handle)
{
    const void** set = &g_gdiRecent[GdiRecentSet(handle)];
    if (set[0] == handle)
        return;
    set[1] = set[0];
    set[0] = handle;
}

void ForgetRecent(const void* handle)
{
    const void** set = &g_gdiRecent[GdiRecentSet(handle)];
    if (set[0] == handle) {
        set[0] = set[1];
        set[1] = nullptr;
    } else if (set[1] == handle) {
        set[1] = nullptr;
    }
    if (static_cast<const void*>(static_cast<GdiObject*>(g_gdiLastDc)) == handle)
        g_gdiLastDc = nullptr;
}

}  // namespace

bool GdiRegister(GdiObject* object)
{
    return HandleSetInsert(&g_registered, object);
}

void GdiFree(GdiObject* object)
{
    if (!object || object->stock || object->retired)
        return;
    if (Retire(object))
        return;
    ForgetRecent(object);
    HandleSetErase(&g_registered, object);
    Destroy(object);
}

GdiSolidTool* GdiTakeRetired(GdiKind kind)
{
    const int list = ListOf(kind);
    GdiSolidTool* tool = g_retired[list];
    if (!tool)
        return nullptr;
    g_retired[list] = tool->nextRetired;
    --g_retiredOfKind[list];
    --g_retiredCount;
    tool->retired = false;
    return tool;
}

GdiObject* GdiLookupSlow(const void* handle)
{
    if (!handle)
        return nullptr;
    GdiObject* object = StockLookup(handle);
    if (!object) {
        if (!HandleSetContains(g_registered, handle))
            return nullptr;
        object = static_cast<GdiObject*>(const_cast<void*>(handle));
    }
    NoteRecent(handle);
    return object->retired ? nullptr : object;
}

GdiDc* GdiLookupDcSlow(HDC handle)
{
    GdiObject* object = GdiLookup(handle);
    if (!object || object->kind != GdiKind::Dc)
        return nullptr;
    g_gdiLastDc = static_cast<GdiDc*>(object);
    return g_gdiLastDc;
}

GdiPen* GdiDefaultPen()
{
    return &Stock().blackPen;
}

GdiBrush* GdiDefaultBrush()
{
    return &Stock().whiteBrush;
}

GdiFont* GdiDefaultFont()
{
    return &Stock().font;
}

GdiBitmap* GdiDefaultBitmap()
{
    return &Stock().monochrome;
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    StockObjects& s = Stock();
    switch (i) {
    case WHITE_BRUSH:
        return &s.whiteBrush;
    case LTGRAY_BRUSH:
        return &s.lightGreyBrush;
    case GRAY_BRUSH:
        return &s.greyBrush;
    case DKGRAY_BRUSH:
        return &s.darkGreyBrush;
    case BLACK_BRUSH:
        return &s.blackBrush;
    case NULL_BRUSH:
        return &s.nullBrush;
    case WHITE_PEN:
        return &s.whitePen;
    case BLACK_PEN:
        return &s.blackPen;
    case NULL_PEN:
        return &s.nullPen;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        return &s.font;
    default:
        return nullptr;
    }
}

// A stock object is never deleted, and deleting one succeeds. A pen or brush
// still selected into a DC is freed once the last DC lets go of it; a bitmap
// still selected stays, and the call fails. DCs go through DeleteDC.
BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    GdiObject* object = GdiLookup(ho);
    if (!object)
        return FALSE;
    if (object->stock)
        return TRUE;
    switch (object->kind) {
    case GdiKind::Pen:
    case GdiKind::Brush: {
        auto* tool = static_cast<GdiSolidTool*>(object);
        if (tool->deletePending)
            return FALSE;
        if (tool->selections > 0) {
            tool->deletePending = true;
            return TRUE;
        }
        break;
    }
    case GdiKind::Bitmap:
        if (static_cast<GdiBitmap*>(object)->selectedInto)
            return FALSE;
        break;
    case GdiKind::Font:
        break;
    case GdiKind::Dc:
        return FALSE;
    }
    GdiFree(object);
    return TRUE;
}

size_t GdiLiveCount()
{
    return g_registered.size - g_retiredCount;
}
