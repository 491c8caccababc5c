// GDI handles: the registry of live objects, the stock objects, deletion and
// the count of live objects.
#include "gdi.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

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

// Every live non-stock object, oldest first. The program holds a handful
// at a time (the surface's DC and bitmap, a window's DC while it paints, the
// pen or brush it draws with), so a search from the newest end is a few
// compares. Function-local, so that it exists before any static
// constructor elsewhere draws.
std::vector<const GdiObject*>& Live()
{
    static std::vector<const GdiObject*> live;
    return live;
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
        GdiRecycle(static_cast<GdiPen*>(object));
        break;
    case GdiKind::Brush:
        GdiRecycle(static_cast<GdiBrush*>(object));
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

}  // namespace

bool GdiRegister(GdiObject* object)
{
    try {
        Live().push_back(object);
    } catch (const std::bad_alloc&) {
        return false;
    }
    g_gdiLastObject = object;
    return true;
}

void GdiFree(GdiObject* object)
{
    if (!object || object->stock)
        return;
    if (object == g_gdiLastDc)
        g_gdiLastDc = nullptr;
    if (object == g_gdiLastObject)
        g_gdiLastObject = nullptr;
    std::vector<const GdiObject*>& live = Live();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if (*it == object) {
            live.erase(std::next(it).base());
            break;
        }
    }
    Destroy(object);
}

GdiObject* g_gdiLastObject;

GdiObject* GdiLookupInRegistry(const void* handle)
{
    if (!handle)
        return nullptr;
    if (GdiObject* stock = StockLookup(handle))
        return g_gdiLastObject = stock;
    const std::vector<const GdiObject*>& live = Live();
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (static_cast<const void*>(*it) == handle)
            return g_gdiLastObject = const_cast<GdiObject*>(*it);
    return nullptr;
}

GdiDc* g_gdiLastDc;

GdiDc* GdiLookupDcInRegistry(HDC handle)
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
    return Live().size();
}
