#include "display/dib_surface.h"

#include <string.h>

DibSurface* g_surface = NULL;

DibSurface::DibSurface()
    : m_memoryDc(NULL), m_bitmap(NULL), m_previousBitmap(NULL), m_pixels(NULL)
{
    // Nothing reads the description before a successful Create; clearing it
    // keeps a failed first Create from leaving garbage behind all the same.
    memset(&m_description, 0, sizeof m_description);
}

DibSurface::~DibSurface()
{
    Destroy();
}

int DibSurface::Create(int width, int height, HDC referenceDc)
{
    Destroy();

    if (referenceDc) {
        m_memoryDc = CreateCompatibleDC(referenceDc);
    } else {
        HDC screenDc = GetDC(NULL);
        m_memoryDc = CreateCompatibleDC(screenDc);
        ReleaseDC(NULL, screenDc);
    }
    if (!m_memoryDc)
        return 0;

    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;

    m_bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &m_pixels, NULL, 0);
    // Without a DIB section the DC keeps its initial bitmap and the
    // description stays as it was; Destroy deletes the DC.
    if (!m_bitmap) {
        m_pixels = NULL;
        return 0;
    }
    m_previousBitmap = SelectObject(m_memoryDc, m_bitmap);
    // The record's own size, not a fixed byte count: BITMAP holds a pointer,
    // so it is larger in a 64-bit build.
    GetObjectA(m_bitmap, sizeof(BITMAP), &m_description);
    return m_pixels ? 1 : 0;
}

int DibSurface::Destroy()
{
    if (!m_memoryDc)
        return 1;
    // The DIB section goes back out of the DC before it is deleted, and the
    // DC goes last: the reverse of the order Create made them in.
    if (m_bitmap) {
        SelectObject(m_memoryDc, m_previousBitmap);
        DeleteObject(m_bitmap);
        m_previousBitmap = NULL;
        m_bitmap = NULL;
    }
    DeleteDC(m_memoryDc);
    m_memoryDc = NULL;
    m_pixels = NULL;
    return 1;
}

int DibSurface::Blit(HDC destination, int x, int y, DWORD rasterOperation)
{
    if (!m_memoryDc)
        return 0;
    return BitBlt(destination, x, y, m_description.bmWidth, m_description.bmHeight, m_memoryDc, 0, 0,
                  rasterOperation);
}
