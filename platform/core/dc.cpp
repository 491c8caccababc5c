// Device contexts: the screen DC, memory DCs, DCs on a window's client
// image, and the text attributes every DC carries.
#include "gdi.h"
#include "window_dc.h"

#include <algorithm>
#include <new>

static GdiDc* NewDc(DcKind kind)
{
    auto* dc = new (std::nothrow) GdiDc;
    if (!dc)
        return nullptr;
    dc->dcKind = kind;
    dc->pen = GdiDefaultPen();
    dc->brush = GdiDefaultBrush();
    dc->font = GdiDefaultFont();
    if (kind == DcKind::Memory)
        dc->bitmap = GdiDefaultBitmap();
    GdiUpdateTarget(dc);
    if (!GdiRegister(dc)) {
        delete dc;
        return nullptr;
    }
    return dc;
}

static HDC HandleOf(GdiDc* dc)
{
    return reinterpret_cast<HDC>(static_cast<GdiObject*>(dc));
}

// Lets go of the DC's selections (a bitmap becomes free for another DC, a
// pen or brush deleted while selected is freed now) and frees the DC. What
// was selected is not deleted, as on Windows.
static void FreeDc(GdiDc* dc)
{
    if (dc->bitmap && !dc->bitmap->stock)
        dc->bitmap->selectedInto = nullptr;
    GdiReleaseTool(dc->pen);
    GdiReleaseTool(dc->brush);
    GdiFree(dc);
}

HDC WINAPI GetDC(HWND hWnd)
{
    if (hWnd)
        return CoreWindowDC(hWnd);
    return HandleOf(NewDc(DcKind::Screen));
}

// Only DCs from GetDC (and the window family's image DCs) are released
// here; a memory DC goes through DeleteDC.
int WINAPI ReleaseDC(HWND, HDC hDC)
{
    GdiDc* dc = GdiLookupDc(hDC);
    if (!dc || dc->dcKind == DcKind::Memory)
        return 0;
    FreeDc(dc);
    return 1;
}

// A memory DC starts with the stock 1 by 1 monochrome bitmap, the black pen,
// the white brush, black text on white, opaque.
HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    if (hdc && !GdiLookupDc(hdc))
        return nullptr;
    return HandleOf(NewDc(DcKind::Memory));
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc || dc->dcKind != DcKind::Memory)
        return FALSE;
    FreeDc(dc);
    return TRUE;
}

std::vector<RECT> CoreImageDamage(HDC hdc)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc || dc->dcKind != DcKind::Image)
        return {};
    return dc->damage.rects;
}

HDC CoreCreateImageDC(uint32_t* pixels, int width, int height, int stride, const RECT* clip, int clipCount)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4 || clipCount < 0 || (clipCount > 0 && !clip))
        return nullptr;
    GdiDc* dc = NewDc(DcKind::Image);
    if (!dc)
        return nullptr;
    dc->image = pixels;
    dc->imageWidth = width;
    dc->imageHeight = height;
    dc->imageStride = stride;
    for (int i = 0; i < clipCount; ++i) {
        RECT r = clip[i];
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, width);
        r.bottom = std::min<LONG>(r.bottom, height);
        if (r.left < r.right && r.top < r.bottom)
            dc->clip.push_back(r);
    }
    GdiUpdateTarget(dc);
    return HandleOf(dc);
}

void CoreReleaseImageDC(HDC hdc)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc || dc->dcKind != DcKind::Image)
        return;
    FreeDc(dc);
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF previous = dc->textColour;
    dc->textColour = color & 0x00FFFFFF;
    return previous;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF previous = dc->bkColour;
    dc->bkColour = color & 0x00FFFFFF;
    return previous;
}

// The previous mode, or 0 for a bad DC or a mode other than TRANSPARENT and
// OPAQUE.
int WINAPI SetBkMode(HDC hdc, int mode)
{
    GdiDc* dc = GdiLookupDc(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}
