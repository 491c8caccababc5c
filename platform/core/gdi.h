// The drawing family's shared structures: GDI objects behind the handles,
// the registry that validates handles, and the pixel targets that the raster
// primitives write to.
//
// A handle is the address of its object. Every call looks a handle up in the
// registry before it touches the object, so a null, stale or foreign handle
// makes the call fail instead of crashing. Stock objects live in static
// storage, are registered once, never count as live objects and are never
// freed.
#ifndef PIXMORA_CORE_GDI_H
#define PIXMORA_CORE_GDI_H

#include "update_region.h"

#include <windows.h>

#include <cstdint>
#include <new>
#include <vector>

enum class GdiKind { Pen, Brush, Font, Bitmap, Dc };

struct GdiObject {
    GdiKind kind;
    bool stock = false;
    constexpr explicit GdiObject(GdiKind k) : kind(k) {}
};

// What pens and brushes share. Either may be selected into several DCs at
// once; one deleted while selected is only marked, and freed when the last
// DC lets go of it.
struct GdiSolidTool : GdiObject {
    COLORREF colour = 0;
    bool empty = false;  // NULL_PEN draws nothing, NULL_BRUSH fills nothing
    int selections = 0;
    bool deletePending = false;
    constexpr explicit GdiSolidTool(GdiKind k) : GdiObject(k) {}
};

struct GdiPen : GdiSolidTool {
    constexpr GdiPen() : GdiSolidTool(GdiKind::Pen) {}
};

struct GdiBrush : GdiSolidTool {
    constexpr GdiBrush() : GdiSolidTool(GdiKind::Brush) {}
};

// The one font there is: the built-in 8 by 16 glyphs of font.cpp.
struct GdiFont : GdiObject {
    constexpr GdiFont() : GdiObject(GdiKind::Font) {}
};

struct GdiDc;

// A bitmap is either a 24-bit DIB section (blue, green, red bytes, rows
// padded to 4 bytes) or the stock 1 by 1 monochrome bitmap that every memory
// DC starts with, which has no pixels to draw on.
struct GdiBitmap : GdiObject {
    int width = 0;
    int height = 0;         // always positive
    int stride = 0;         // bytes from one row to the next in memory
    int bitsPixel = 0;      // 24, or 1 for the stock bitmap
    bool bottomUp = false;  // the bottom row comes first in memory
    uint8_t* bits = nullptr;
    GdiDc* selectedInto = nullptr;  // a bitmap lives in at most one DC
    constexpr GdiBitmap() : GdiObject(GdiKind::Bitmap) {}
};

// Where a DC's pixels are, in one of two formats, with the rectangles that
// drawing may touch. Every primitive writes only inside `clip`, whose
// rectangles lie inside the target and may overlap; writing one colour twice
// to a pixel is harmless, so fills need not care about the overlap.
struct PixelTarget {
    enum Format { None, Dib24, Image32 };
    Format format = None;
    int width = 0;
    int height = 0;
    uint8_t* row0 = nullptr;  // the top row
    ptrdiff_t rowStep = 0;    // bytes from one row to the one below it
    const RECT* clip = nullptr;  // null: `bounds` is the one clip rectangle
    int clipCount = 0;
    RECT bounds = {0, 0, 0, 0};  // the target's whole area
    // Image32 only: where the pixels may now differ from what the screen
    // shows, for the paint to present only that. Null for a DIB.
    UpdateRegion* damage = nullptr;

    uint8_t* Row(int y) const { return row0 + rowStep * y; }
    // The clip rectangles: `clip`, or the whole area when `clip` is null.
    const RECT* Clips() const { return clip ? clip : &bounds; }
};

enum class DcKind {
    Screen,  // GetDC(NULL): a reference for CreateCompatibleDC, no pixels
    Memory,  // CreateCompatibleDC: draws on its selected bitmap
    Image,   // CoreCreateImageDC: draws on a window's 32-bit client image
};

struct GdiDc : GdiObject {
    DcKind dcKind = DcKind::Memory;
    GdiBitmap* bitmap = nullptr;  // Memory only
    GdiPen* pen = nullptr;
    GdiBrush* brush = nullptr;
    GdiFont* font = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position = {0, 0};
    // Image only: 0x00RRGGBB words, top row first, and the clip rectangles,
    // already cut to the image and with the empty ones dropped.
    uint32_t* image = nullptr;
    int imageWidth = 0;
    int imageHeight = 0;
    int imageStride = 0;
    std::vector<RECT> clip;
    UpdateRegion damage;  // Image only: what drawing has changed
    // Where drawing goes, kept up to date by GdiUpdateTarget whenever what
    // it is made from changes, so the raster calls need not work it out.
    PixelTarget target;
    GdiDc() : GdiObject(GdiKind::Dc) {}
};

// ---- Registry (gdi_objects.cpp) ----

// Registers a newly made object: it becomes a valid handle and counts as a
// live GDI object. False when the registry has no room left; the object is
// then still the caller's to free.
bool GdiRegister(GdiObject* object);
// Forgets and frees a non-stock object; the live count drops by one.
void GdiFree(GdiObject* object);
// The object looked up or made last, checked first, inline: a redraw names
// each palette entry's brush several times in a row (select, swatch, cells,
// delete), which took BM_RenderPicture/256 from 18.0 to 17.5 microseconds
// (BM_SurfaceFill: 5.1). Cleared before its object is freed.
extern GdiObject* g_gdiLastObject;
GdiObject* GdiLookupInRegistry(const void* handle);
// The object behind `handle`, or null when the handle is not a live object.
inline GdiObject* GdiLookup(const void* handle)
{
    if (handle && handle == static_cast<const void*>(g_gdiLastObject))
        return g_gdiLastObject;
    return GdiLookupInRegistry(handle);
}
// The DC looked up last: nearly every drawing call names the same one, so
// checking it first, inline, keeps a render at 16 palette entries within
// three times a plain fill of the surface (BM_RenderPicture/16 against
// BM_SurfaceFill). Cleared before its DC is freed.
extern GdiDc* g_gdiLastDc;
GdiDc* GdiLookupDcInRegistry(HDC handle);
// The DC behind `handle`, or null when the handle is not a live DC.
inline GdiDc* GdiLookupDc(HDC handle)
{
    if (handle && static_cast<const void*>(handle) == static_cast<const void*>(static_cast<GdiObject*>(g_gdiLastDc)))
        return g_gdiLastDc;
    return GdiLookupDcInRegistry(handle);
}
// Live non-stock objects, DCs included, as GetGuiResources counts them.
size_t GdiLiveCount();
// The stock objects a memory DC starts with.
GdiPen* GdiDefaultPen();
GdiBrush* GdiDefaultBrush();
GdiFont* GdiDefaultFont();
GdiBitmap* GdiDefaultBitmap();

// The pen and the brush freed last, kept for the next ones made: the view
// makes and deletes a brush for every palette entry at every redraw, and
// going to the allocator for each took BM_RenderPicture/256 from 18.0 to
// 19.4 microseconds. A tool made from a spare one is as new, and its handle
// value comes back, as the allocator would give the same memory back.
template <typename Tool>
struct GdiSpare {
    static Tool* s_tool;
};
template <typename Tool>
Tool* GdiSpare<Tool>::s_tool = nullptr;
template <typename Tool>
Tool* GdiNewTool()
{
    Tool* tool = GdiSpare<Tool>::s_tool;
    if (!tool)
        return new (std::nothrow) Tool;
    GdiSpare<Tool>::s_tool = nullptr;
    return new (tool) Tool;
}
template <typename Tool>
void GdiRecycle(Tool* tool)
{
    if (GdiSpare<Tool>::s_tool) {
        delete tool;
        return;
    }
    tool->~Tool();
    GdiSpare<Tool>::s_tool = tool;
}

// Deselection of a pen or brush: frees it if it was deleted while selected.
inline void GdiReleaseTool(GdiSolidTool* tool)
{
    if (!tool || tool->stock)
        return;
    --tool->selections;
    if (tool->selections == 0 && tool->deletePending)
        GdiFree(tool);
}

// ---- Pixel targets (target.cpp) ----

// Works out the target of a DC from its kind, its bitmap or its image and
// clip; called whenever one of them changes. Format None when it has no
// pixels (a screen DC, or a memory DC that still holds its stock bitmap).
void GdiUpdateTarget(GdiDc* dc);
inline const PixelTarget& GdiTarget(const GdiDc* dc)
{
    return dc->target;
}
// Notes that the pixels of columns left..right-1, rows top..bottom-1 (already
// clipped) may have changed; nothing for a target that keeps no damage.
inline void GdiNoteDamage(const PixelTarget& target, int left, int top, int right, int bottom)
{
    if (target.damage)
        RegionAdd(target.damage, RECT{left, top, right, bottom}, target.bounds);
}
// Fills columns x0..x1-1 of rows y0..y1-1, a non-empty box inside the clip.
void GdiFillInside(const PixelTarget& target, int x0, int y0, int x1, int y1, COLORREF colour);
// Fills the rectangle left..right-1, top..bottom-1, clipped box by box; a
// box that misses the clip costs only the comparisons.
inline void GdiFillBox(const PixelTarget& target, int left, int top, int right, int bottom, COLORREF colour)
{
    const RECT* clips = target.Clips();
    for (int i = 0; i < target.clipCount; ++i) {
        const RECT& c = clips[i];
        const int x0 = left > c.left ? left : int(c.left), x1 = right < c.right ? right : int(c.right);
        const int y0 = top > c.top ? top : int(c.top), y1 = bottom < c.bottom ? bottom : int(c.bottom);
        if (x0 < x1 && y0 < y1)
            GdiFillInside(target, x0, y0, x1, y1, colour);
    }
}
// Writes one pixel when it lies inside the clip.
void GdiPlot(const PixelTarget& target, int x, int y, COLORREF colour);
// Writes the ink of one glyph (16 rows, bit 7 leftmost) with its top-left
// corner at (x, y), clipped; x + kGlyphWidth must not overflow.
void GdiDrawGlyph(const PixelTarget& target, int x, int y, const uint8_t* rows, COLORREF colour);
// The COLORREF at (x, y), or CLR_INVALID outside the clip.
COLORREF GdiReadPixel(const PixelTarget& target, int x, int y);

// ---- Font (font.cpp) ----

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
// The 16 rows of the glyph for `byte`, bit 7 the leftmost pixel. Printable
// ASCII has its own glyph; every other byte shows a small box.
const uint8_t* GdiGlyph(unsigned char byte);

#endif
