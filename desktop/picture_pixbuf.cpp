#include "desktop/picture_pixbuf.h"

#include <cstring>

// The cell a pixel falls in along one axis of `size` pixels: pixel p covers
// [p, p + 1) and takes the cell that holds its left or top edge, so every
// cell gets size / 16 pixels, give or take one.
static int CellAt(int pixel, int size)
{
    return int(int64_t(pixel) * 16 / size);
}

GdkPixbuf* NewPicturePixbuf(const PictureData* picture, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pixbuf)
        return nullptr;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const size_t stride = size_t(gdk_pixbuf_get_rowstride(pixbuf));
    const size_t rowBytes = size_t(width) * 3;

    int lastRow = -1;
    for (int y = 0; y < height; ++y) {
        guchar* row = pixels + size_t(y) * stride;
        const int cellRow = CellAt(y, height);
        if (cellRow == lastRow) {
            std::memcpy(row, row - stride, rowBytes);
            continue;
        }
        for (int x = 0; x < width; ++x)
            PictureCellColour(picture, 16 * cellRow + CellAt(x, width), row + 3 * size_t(x));
        lastRow = cellRow;
    }
    return pixbuf;
}
