// TextOutA in the default 8 by 16 font.
#include "gdi.h"

// Each byte is one 8 by 16 cell, the first with its top-left corner at
// (x, y), each next one 8 pixels to the right. In OPAQUE mode the whole cell
// is first filled with the background colour; in TRANSPARENT mode only the
// glyph's own pixels are written. Glyph pixels take the text colour. The
// cells are clipped like every other drawing. Bytes outside printable ASCII
// (code page 932 lead and trail bytes among them) show as a box each.
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc || c < 0 || (c > 0 && !lpString))
        return FALSE;
    const PixelTarget& target = GdiTarget(dc);
    if (target.format == PixelTarget::None || y >= target.height || int64_t(y) + kGlyphHeight <= 0)
        return TRUE;
    for (int i = 0; i < c; ++i) {
        const int64_t left = int64_t(x) + int64_t(i) * kGlyphWidth;
        if (left >= target.width)
            break;
        if (left + kGlyphWidth <= 0)
            continue;
        const int cellX = int(left);
        if (dc->bkMode == OPAQUE)
            GdiFillBox(target, cellX, y, cellX + kGlyphWidth, y + kGlyphHeight, dc->bkColour);
        GdiDrawGlyph(target, cellX, y, GdiGlyph(static_cast<unsigned char>(lpString[i])), dc->textColour);
    }
    return TRUE;
}
