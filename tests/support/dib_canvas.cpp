#include "dib_canvas.h"

#include <cstring>

BITMAPINFO Dib24Info(LONG width, LONG height)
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

DWORD LiveGdiObjects()
{
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

DibCanvas::DibCanvas(int w, int h) : width(w), height(h < 0 ? -h : h), topDown(h < 0)
{
    dc = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = Dib24Info(w, h);
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        bits = nullptr;
        return;
    }
    previous = SelectObject(dc, bitmap);
}

DibCanvas::~DibCanvas()
{
    if (bitmap) {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
}

void DibCanvas::FillBytes(unsigned char value)
{
    if (bits)
        std::memset(bits, value, ((size_t(width) * 3 + 3) & ~size_t(3)) * size_t(height));
}

TestImage DibCanvas::Image() const
{
    if (!bits)
        return TestImage();
    return ImageFromDib24(bits, width, topDown ? -height : height);
}
