// A small drawing target for the raster tests: a memory DC with a 24-bit
// DIB section selected, read back as a TestImage.
#ifndef PIXMORA_TESTS_RASTER_FIXTURE_H
#define PIXMORA_TESTS_RASTER_FIXTURE_H

#include "image_check.h"

#include <windows.h>

// The header of a 24-bit BI_RGB DIB section: bottom-up for a positive
// height, top-down for a negative one.
inline BITMAPINFO Dib24Info(LONG width, LONG height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The live GDI objects of the process.
inline DWORD LiveObjects()
{
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

struct DibCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    void* bits = nullptr;
    int width = 0;
    int height = 0;

    // A bottom-up canvas for a positive height, top-down for a negative one.
    DibCanvas(int w, int h)
        : width(w), height(h < 0 ? -h : h)
    {
        dc = CreateCompatibleDC(nullptr);
        const BITMAPINFO info = Dib24Info(w, h);
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, bitmap);
    }
    ~DibCanvas()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    // The pixels as 0x00RRGGBB, top row first (bottom-up canvases only).
    TestImage Image() const { return ImageFromDib24(bits, width, height); }
};

#endif
