// The off-screen drawing surface: a memory DC with a 24-bit bottom-up DIB
// section selected into it. The whole view is drawn into it after every
// change, and painting only copies it to the window.
#ifndef PIXMORA_DIB_SURFACE_H
#define PIXMORA_DIB_SURFACE_H

#include <windows.h>

class DibSurface {
public:
    DibSurface();
    virtual ~DibSurface();

    // 1 when the DC, the DIB section and its pixels are all there, else 0.
    // Begins with Destroy, so it may be called again.
    int Create(int width, int height, HDC referenceDc);
    // Releases what the surface holds, in the reverse order of making it;
    // always 1.
    int Destroy();
    // Copies the whole surface to (x, y) of `destination`; 0 without a DC.
    int Blit(HDC destination, int x, int y, DWORD rasterOperation);

    HDC m_memoryDc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previousBitmap;
    void* m_pixels;
    BITMAP m_description;
};

// The one surface of the program, made when the main window is created.
extern DibSurface* g_surface;

#endif
