// A drawing target of a test's or benchmark's own: a memory DC with a 24-bit
// DIB section selected, read back as a TestImage; and the count of live GDI
// objects, by which a test sees that drawing leaks none.
#ifndef PIXMORA_TEST_DIB_CANVAS_H
#define PIXMORA_TEST_DIB_CANVAS_H

#include "test_image.h"

#include <windows.h>

// The header of a 24-bit BI_RGB DIB section: bottom-up for a positive
// height, top-down for a negative one.
BITMAPINFO Dib24Info(LONG width, LONG height);

// The live GDI objects of the process.
DWORD LiveGdiObjects();

// The section's pixels start black. Bottom-up for a positive height,
// top-down for a negative one; `bits` is null, and nothing is selected, when
// the section could not be made. Everything is released with the object.
struct DibCanvas {
    DibCanvas(int width, int height);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    // Sets every byte of the pixels, row padding included, to `value`.
    void FillBytes(unsigned char value);
    // The pixels in the canonical form, top row first in either layout.
    TestImage Image() const;

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    void* bits = nullptr;
    int width = 0;
    int height = 0;        // in rows, whichever the layout
    bool topDown = false;  // the first row in memory is the top one
};

#endif
