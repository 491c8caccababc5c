// Writing pixels into a DC's target: a 24-bit DIB section (blue, green, red
// bytes) or a 32-bit client image (0x00RRGGBB words). Every write is cut to
// the target's clip rectangles here, so the primitives above only decide
// which pixels they light.
#include "gdi.h"

#include <algorithm>
#include <cstring>

// The row patterns below are built as words laid out in little-endian
// order, as on every host this layer runs on.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "DIB row patterns assume a little-endian host");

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

// A COLORREF as a pixel word, 0x00RRGGBB: the client image's own format,
// and the DIB's blue, green, red bytes read as a little-endian word.
static uint32_t PixelOf(COLORREF colour)
{
    return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

// One colour as it repeats along a row: 48 bytes, which are whole pixels in
// both formats (16 of 3 bytes, 12 of 4). Every offset that is a whole
// number of pixels from a row's start is one from the pattern's too, so
// any stretch of it may be copied to the same offset in a row.
struct RowPattern {
    uint8_t bytes[48];
    int bytesPerPixel;
};

static RowPattern PatternOf(const PixelTarget& target, uint32_t pixel)
{
    RowPattern pattern;
    if (target.format == PixelTarget::Dib24) {
        pattern.bytesPerPixel = 3;
        // Eight pixels are three words, each starting at a different byte
        // of the blue, green, red cycle.
        const uint64_t p = pixel & 0x00FFFFFF;
        const uint64_t words[3] = {p | p << 24 | p << 48, p >> 16 | p << 8 | p << 32 | p << 56,
                                   p >> 8 | p << 16 | p << 40};
        std::memcpy(pattern.bytes, words, 24);
        std::memcpy(pattern.bytes + 24, words, 24);
    } else {
        pattern.bytesPerPixel = 4;
        const uint64_t pair = uint64_t(pixel) << 32 | pixel;
        for (int i = 0; i < 48; i += 8)
            std::memcpy(pattern.bytes + i, &pair, 8);
    }
    return pattern;
}

// Every row of a box whose rows are `n` bytes, from kHead to kHead + kTail:
// one fixed-size copy at the row's start and one ending at its end, which
// the compiler turns into a few plain stores. The tail takes the pattern
// from the same offset it lands on, so its bytes are in step with the
// pixels. The pattern is copied to locals first, so that it stays in
// registers instead of being read again after every store that might have
// changed it.
template <size_t kHead, size_t kTail>
static void FillShortRows(uint8_t* first, ptrdiff_t rowStep, int rows, size_t n, const uint8_t* pattern)
{
    uint8_t head[kHead], tail[kTail];
    std::memcpy(head, pattern, kHead);
    std::memcpy(tail, pattern + n - kTail, kTail);
    for (int r = 0; r < rows; ++r, first += rowStep) {
        std::memcpy(first, head, kHead);
        std::memcpy(first + n - kTail, tail, kTail);
    }
}

// Rows of at most 48 bytes, as cells, swatches, glyph strokes and the
// columns of vertical lines are; the sizes are chosen once for all rows.
static void FillShortRuns(uint8_t* first, ptrdiff_t rowStep, int rows, size_t n, const uint8_t* pattern)
{
    if (n >= 32)
        FillShortRows<32, 16>(first, rowStep, rows, n, pattern);
    else if (n >= 16)
        FillShortRows<16, 16>(first, rowStep, rows, n, pattern);
    else if (n >= 8)
        FillShortRows<8, 8>(first, rowStep, rows, n, pattern);
    else if (n >= 4)
        FillShortRows<4, 4>(first, rowStep, rows, n, pattern);
    else
        FillShortRows<2, 2>(first, rowStep, rows, n, pattern);
}

// Writes `n` bytes (whole pixels) of the pattern at `p`. A long run writes
// the pattern once and then doubles what it has written, so a whole row
// costs a handful of large copies.
static void WritePattern(uint8_t* p, size_t n, const RowPattern& pattern)
{
    if (n <= sizeof pattern.bytes) {
        FillShortRuns(p, 0, 1, n, pattern.bytes);
        return;
    }
    std::memcpy(p, pattern.bytes, sizeof pattern.bytes);
    size_t done = sizeof pattern.bytes;
    while (done < n) {
        const size_t chunk = std::min(done, n - done);
        std::memcpy(p + done, p, chunk);
        done += chunk;
    }
}

static void WriteRun(const PixelTarget& target, int x, int y, int count, const RowPattern& pattern)
{
    const int bpp = pattern.bytesPerPixel;
    WritePattern(target.Row(y) + ptrdiff_t(x) * bpp, size_t(count) * bpp, pattern);
}

// Writes `colour` to columns x0..x1-1 of row y, clipped.
static void FillSpan(const PixelTarget& target, int x0, int x1, int y, COLORREF colour)
{
    if (target.format == PixelTarget::None || x0 >= x1)
        return;
    const RowPattern pattern = PatternOf(target, PixelOf(colour));
    const RECT* clips = target.Clips();
    for (int i = 0; i < target.clipCount; ++i) {
        const RECT& c = clips[i];
        if (y < c.top || y >= c.bottom)
            continue;
        const int a = std::max<int>(x0, c.left);
        const int b = std::min<int>(x1, c.right);
        if (a < b)
            WriteRun(target, a, y, b - a, pattern);
    }
}

static void WritePixel(const PixelTarget& target, int x, int y, uint32_t pixel)
{
    uint8_t* row = target.Row(y);
    if (target.format == PixelTarget::Dib24) {
        uint8_t* p = row + ptrdiff_t(x) * 3;
        p[0] = uint8_t(pixel);
        p[1] = uint8_t(pixel >> 8);
        p[2] = uint8_t(pixel >> 16);
        return;
    }
    std::memcpy(row + ptrdiff_t(x) * 4, &pixel, 4);
}

static void FillRows(uint8_t* first, ptrdiff_t rowStep, int rows, size_t n, const RowPattern& pattern, bool grey)
{
    if (n <= sizeof pattern.bytes) {
        FillShortRuns(first, rowStep, rows, n, pattern.bytes);
        return;
    }
    if (grey) {
        for (int r = 0; r < rows; ++r, first += rowStep)
            std::memset(first, pattern.bytes[0], n);
        return;
    }
    // A long row is written once and copied, which the C library does at
    // full speed.
    WritePattern(first, n, pattern);
    for (int r = 1; r < rows; ++r)
        std::memcpy(first + rowStep * r, first, n);
}

// Fills clipped box by box. A grey in a DIB (all three bytes alike, black
// and white among them) is a memset per row.
void GdiFillBox(const PixelTarget& target, int left, int top, int right, int bottom, COLORREF colour)
{
    if (target.format == PixelTarget::None || left >= right || top >= bottom)
        return;
    const uint32_t pixel = PixelOf(colour);
    const RowPattern pattern = PatternOf(target, pixel);
    const bool grey = target.format == PixelTarget::Dib24 && uint8_t(pixel) == uint8_t(pixel >> 8) &&
                      uint8_t(pixel) == uint8_t(pixel >> 16);
    const RECT* clips = target.Clips();
    for (int i = 0; i < target.clipCount; ++i) {
        const RECT& c = clips[i];
        const int x0 = std::max<int>(left, c.left), x1 = std::min<int>(right, c.right);
        const int y0 = std::max<int>(top, c.top), y1 = std::min<int>(bottom, c.bottom);
        if (x0 >= x1 || y0 >= y1)
            continue;
        // Rows go in the order they lie in memory, lowest address first. For
        // a bottom-up DIB that leaves the top rows, where the view's grid
        // and cells are drawn next, freshest in the cache.
        const int rows = y1 - y0;
        const size_t n = size_t(x1 - x0) * pattern.bytesPerPixel;
        ptrdiff_t step = target.rowStep;
        uint8_t* first = target.Row(y0) + ptrdiff_t(x0) * pattern.bytesPerPixel;
        if (step < 0) {
            first += step * (rows - 1);
            step = -step;
        }
        if (grey && step == ptrdiff_t(n)) {
            // Whole rows without padding lie end to end: one memset.
            std::memset(first, uint8_t(pixel), n * size_t(rows));
            continue;
        }
        FillRows(first, step, rows, n, pattern, grey);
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
    WritePixel(target, x, y, PixelOf(colour));
}

// Writes the ink pixels of a glyph one by one, without reading the row:
// text drawn again a pixel to the right, as the view's labels are, would
// otherwise read bytes still on their way from the first drawing.
static void StoreGlyph(const PixelTarget& target, int x, int y, const uint8_t* rows, uint32_t pixel)
{
    const bool dib = target.format == PixelTarget::Dib24;
    const int bytesPerPixel = dib ? 3 : 4;
    const uint8_t b = uint8_t(pixel), g = uint8_t(pixel >> 8), r = uint8_t(pixel >> 16);
    uint8_t* p = target.Row(y) + ptrdiff_t(x) * bytesPerPixel;
    for (int row = 0; row < kGlyphHeight; ++row, p += target.rowStep) {
        for (unsigned bits = rows[row]; bits; bits &= bits - 1) {
            uint8_t* q = p + (7 - __builtin_ctz(bits)) * bytesPerPixel;
            if (dib) {
                q[0] = b;
                q[1] = g;
                q[2] = r;
            } else {
                std::memcpy(q, &pixel, 4);
            }
        }
    }
}

// A cell wholly inside one clip rectangle, the usual case, is written
// without a clip test per pixel; any other goes through clipped spans.
void GdiDrawGlyph(const PixelTarget& target, int x, int y, const uint8_t* rows, COLORREF colour)
{
    if (target.format == PixelTarget::None)
        return;
    const RECT* clips = target.Clips();
    bool inside = false;
    for (int i = 0; i < target.clipCount && !inside; ++i) {
        const RECT& c = clips[i];
        inside = x >= c.left && y >= c.top && int64_t(x) + kGlyphWidth <= c.right &&
                 int64_t(y) + kGlyphHeight <= c.bottom;
    }
    if (inside) {
        StoreGlyph(target, x, y, rows, PixelOf(colour));
        return;
    }
    for (int row = 0; row < kGlyphHeight; ++row) {
        const unsigned bits = rows[row];
        const int64_t py = int64_t(y) + row;
        if (!bits || py < 0 || py >= target.height)
            continue;
        for (int px = 0; px < kGlyphWidth;) {
            if (!(bits & (0x80u >> px))) {
                ++px;
                continue;
            }
            const int start = px;
            while (px < kGlyphWidth && (bits & (0x80u >> px)))
                ++px;
            FillSpan(target, x + start, x + px, int(py), colour);
        }
    }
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
