// Writing pixels into a DC's target: a 24-bit DIB section (blue, green, red
// bytes) or a 32-bit client image (0x00RRGGBB words). Every write is cut to
// the target's clip rectangles here, so the primitives above only decide
// which pixels they light.
#include "gdi.h"

#include <algorithm>
#include <cstring>

PixelTarget GdiTarget(const GdiDc* dc)
{
    PixelTarget target;
    if (dc->dcKind == DcKind::Memory) {
        const GdiBitmap* bitmap = dc->bitmap;
        if (!bitmap || bitmap->bitsPixel != 24 || !bitmap->bits)
            return target;
        target.format = PixelTarget::Dib24;
        target.width = bitmap->width;
        target.height = bitmap->height;
        if (bitmap->bottomUp) {
            target.row0 = bitmap->bits + ptrdiff_t(bitmap->height - 1) * bitmap->stride;
            target.rowStep = -ptrdiff_t(bitmap->stride);
        } else {
            target.row0 = bitmap->bits;
            target.rowStep = bitmap->stride;
        }
        target.bounds = {0, 0, bitmap->width, bitmap->height};
        target.clipCount = 1;
        return target;
    }
    if (dc->dcKind == DcKind::Image) {
        target.format = PixelTarget::Image32;
        target.width = dc->imageWidth;
        target.height = dc->imageHeight;
        target.row0 = reinterpret_cast<uint8_t*>(dc->image);
        target.rowStep = dc->imageStride;
        target.bounds = {0, 0, dc->imageWidth, dc->imageHeight};
        target.clip = dc->clip.data();
        target.clipCount = int(dc->clip.size());
    }
    return target;
}

const RECT* PixelTarget::Clips() const
{
    return clip ? clip : &bounds;
}

uint32_t GdiPixelOf(COLORREF colour)
{
    return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

// Writes `count` DIB pixels of one colour. A grey (all three bytes alike,
// black and white included) is one memset; any other colour writes four
// pixels and then doubles the written run, so a row costs a handful of
// memcpy calls.
static void WriteDibRun(uint8_t* p, int count, uint32_t pixel)
{
    const uint8_t b = uint8_t(pixel), g = uint8_t(pixel >> 8), r = uint8_t(pixel >> 16);
    const size_t total = size_t(count) * 3;
    if (b == g && g == r) {
        std::memset(p, b, total);
        return;
    }
    const size_t seed = std::min<size_t>(total, 12);
    for (size_t i = 0; i < seed; i += 3) {
        p[i] = b;
        p[i + 1] = g;
        p[i + 2] = r;
    }
    size_t done = seed;
    while (done < total) {
        const size_t chunk = std::min(done, total - done);
        std::memcpy(p + done, p, chunk);
        done += chunk;
    }
}

static void WriteImageRun(uint8_t* p, int count, uint32_t pixel)
{
    auto* words = reinterpret_cast<uint32_t*>(p);
    std::fill(words, words + count, pixel);
}

static void WriteRun(const PixelTarget& target, int x, int y, int count, uint32_t pixel)
{
    uint8_t* row = target.Row(y);
    if (target.format == PixelTarget::Dib24)
        WriteDibRun(row + ptrdiff_t(x) * 3, count, pixel);
    else
        WriteImageRun(row + ptrdiff_t(x) * 4, count, pixel);
}

void GdiFillSpan(const PixelTarget& target, int x0, int x1, int y, COLORREF colour)
{
    if (target.format == PixelTarget::None || x0 >= x1)
        return;
    const uint32_t pixel = GdiPixelOf(colour);
    const RECT* clips = target.Clips();
    for (int i = 0; i < target.clipCount; ++i) {
        const RECT& c = clips[i];
        if (y < c.top || y >= c.bottom)
            continue;
        const int a = std::max<int>(x0, c.left);
        const int b = std::min<int>(x1, c.right);
        if (a < b)
            WriteRun(target, a, y, b - a, pixel);
    }
}

// The first row of each clipped box is written pixel by pixel, the others
// are copies of it.
void GdiFillBox(const PixelTarget& target, int left, int top, int right, int bottom, COLORREF colour)
{
    if (target.format == PixelTarget::None || left >= right || top >= bottom)
        return;
    const uint32_t pixel = GdiPixelOf(colour);
    const int bytesPerPixel = target.format == PixelTarget::Dib24 ? 3 : 4;
    const RECT* clips = target.Clips();
    for (int i = 0; i < target.clipCount; ++i) {
        const RECT& c = clips[i];
        const int x0 = std::max<int>(left, c.left), x1 = std::min<int>(right, c.right);
        const int y0 = std::max<int>(top, c.top), y1 = std::min<int>(bottom, c.bottom);
        if (x0 >= x1 || y0 >= y1)
            continue;
        WriteRun(target, x0, y0, x1 - x0, pixel);
        const uint8_t* first = target.Row(y0) + ptrdiff_t(x0) * bytesPerPixel;
        const size_t bytes = size_t(x1 - x0) * bytesPerPixel;
        for (int y = y0 + 1; y < y1; ++y)
            std::memcpy(target.Row(y) + ptrdiff_t(x0) * bytesPerPixel, first, bytes);
    }
}

static bool InClip(const PixelTarget& target, int x, int y)
{
    const RECT* clips = target.Clips();
    for (int i = 0; i < target.clipCount; ++i) {
        const RECT& c = clips[i];
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom)
            return true;
    }
    return false;
}

void GdiPlot(const PixelTarget& target, int x, int y, COLORREF colour)
{
    if (target.format == PixelTarget::None || !InClip(target, x, y))
        return;
    WriteRun(target, x, y, 1, GdiPixelOf(colour));
}

COLORREF GdiReadPixel(const PixelTarget& target, int x, int y)
{
    if (target.format == PixelTarget::None || !InClip(target, x, y))
        return CLR_INVALID;
    const uint8_t* row = target.Row(y);
    if (target.format == PixelTarget::Dib24) {
        const uint8_t* p = row + ptrdiff_t(x) * 3;
        return RGB(p[2], p[1], p[0]);
    }
    uint32_t word;
    std::memcpy(&word, row + ptrdiff_t(x) * 4, 4);
    return RGB(word >> 16, word >> 8, word);
}
