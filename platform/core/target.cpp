// Writing pixels into a DC's target: a 24-bit DIB section (blue, green, red
// bytes) or a 32-bit client image (0x00RRGGBB words). Every write is cut to
// the target's clip rectangles here, so the primitives above only decide
// which pixels they light.
#include "gdi.h"

#include <algorithm>
#include <cstring>

// The row words below are built laid out in little-endian order, as on
// every host this layer runs on.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "DIB row words assume a little-endian host");

void GdiUpdateTarget(GdiDc* dc)
{
    PixelTarget& target = dc->target;
    target = PixelTarget{};
    if (dc->dcKind == DcKind::Memory) {
        const GdiBitmap* bitmap = dc->bitmap;
        if (!bitmap || bitmap->bitsPixel != 24 || !bitmap->bits)
            return;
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
        return;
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
        target.damage = &dc->damage;
    }
}

// A COLORREF as a pixel word, 0x00RRGGBB: the client image's own format,
// and the DIB's blue, green, red bytes read as a little-endian word.
static uint32_t PixelOf(COLORREF colour)
{
    return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

// One colour as it repeats along a row, as the 8-byte words that start
// 0, 1 and 2 bytes past a pixel boundary. A 24-bit pixel repeats every 3
// bytes, so the three differ; a 32-bit one every 4, and since every write
// starts on a whole pixel, the three are alike. Built in registers, so a
// fill of a few short rows costs no more than its stores.
struct RowWords {
    uint64_t at[3];
    int bytesPerPixel;
};

static RowWords WordsOf(const PixelTarget& target, uint32_t pixel)
{
    RowWords words;
    if (target.format == PixelTarget::Dib24) {
        const uint64_t p = pixel & 0x00FFFFFF;
        words.at[0] = p | p << 24 | p << 48;
        words.at[1] = p >> 8 | p << 16 | p << 40;
        words.at[2] = p >> 16 | p << 8 | p << 32 | p << 56;
        words.bytesPerPixel = 3;
    } else {
        const uint64_t pair = uint64_t(pixel) << 32 | pixel;
        words.at[0] = words.at[1] = words.at[2] = pair;
        words.bytesPerPixel = 4;
    }
    return words;
}

// 16 bytes of the row, starting `offset` bytes past a pixel boundary; one
// store of the vector unit.
typedef uint64_t Chunk __attribute__((vector_size(16)));

static Chunk ChunkAt(const RowWords& words, size_t offset)
{
    return Chunk{words.at[offset % 3], words.at[(offset + 8) % 3]};
}

static void Store(uint8_t* p, Chunk chunk)
{
    std::memcpy(p, &chunk, sizeof chunk);
}

// The words that start `offset` bytes before the end of a run of whole
// pixels. A 24-bit run is a multiple of 3 bytes long, so that offset is as
// far past a pixel boundary as the run's length is not: a constant. In a
// 32-bit target the three words are alike and any of them serves.
static uint64_t WordEndingAt(const RowWords& words, int offsetFromEnd)
{
    return words.at[(3 - offsetFromEnd % 3) % 3];
}

// Rows of `n` bytes, at most 48: as cells, swatches, glyph strokes and the
// columns of vertical lines are. Each row is a few stores from its start
// and one ending at its end, overlapping where the row is not a multiple of
// their size; the values are chosen once for all rows.
static void FillShortRows(uint8_t* first, ptrdiff_t rowStep, int rows, size_t n, const RowWords& words)
{
    if (n >= 16) {
        const Chunk head = ChunkAt(words, 0), middle = ChunkAt(words, 16);
        const Chunk tail = {WordEndingAt(words, 16), WordEndingAt(words, 8)};
        if (n > 32) {
            for (int r = 0; r < rows; ++r, first += rowStep) {
                Store(first, head);
                Store(first + 16, middle);
                Store(first + n - 16, tail);
            }
        } else {
            for (int r = 0; r < rows; ++r, first += rowStep) {
                Store(first, head);
                Store(first + n - 16, tail);
            }
        }
        return;
    }
    if (n >= 8) {
        const uint64_t head = words.at[0], tail = WordEndingAt(words, 8);
        for (int r = 0; r < rows; ++r, first += rowStep) {
            std::memcpy(first, &head, 8);
            std::memcpy(first + n - 8, &tail, 8);
        }
        return;
    }
    if (n >= 4) {
        const uint32_t head = uint32_t(words.at[0]), tail = uint32_t(WordEndingAt(words, 4));
        for (int r = 0; r < rows; ++r, first += rowStep) {
            std::memcpy(first, &head, 4);
            std::memcpy(first + n - 4, &tail, 4);
        }
        return;
    }
    // One 24-bit pixel, as a vertical line is: its first two bytes and its
    // last.
    const uint16_t head = uint16_t(words.at[0]);
    const uint8_t last = uint8_t(words.at[2]);
    for (int r = 0; r < rows; ++r, first += rowStep) {
        std::memcpy(first, &head, 2);
        first[2] = last;
    }
}

// Writes `n` bytes (whole pixels) of the colour at `p`. A long run writes
// 48 bytes and then doubles what it has written, so a whole row costs a
// handful of large copies.
static void WriteRow(uint8_t* p, size_t n, const RowWords& words)
{
    if (n <= 48) {
        FillShortRows(p, 0, 1, n, words);
        return;
    }
    Store(p, ChunkAt(words, 0));
    Store(p + 16, ChunkAt(words, 16));
    Store(p + 32, ChunkAt(words, 32));
    size_t done = 48;
    while (done < n) {
        const size_t chunk = std::min(done, n - done);
        std::memcpy(p + done, p, chunk);
        done += chunk;
    }
}

// Writes `colour` to columns x0..x1-1 of row y, clipped.
static void FillSpan(const PixelTarget& target, int x0, int x1, int y, COLORREF colour)
{
    if (target.format == PixelTarget::None || x0 >= x1)
        return;
    const RowWords words = WordsOf(target, PixelOf(colour));
    const RECT* clips = target.Clips();
    for (int i = 0; i < target.clipCount; ++i) {
        const RECT& c = clips[i];
        if (y < c.top || y >= c.bottom)
            continue;
        const int a = std::max<int>(x0, c.left);
        const int b = std::min<int>(x1, c.right);
        if (a >= b)
            continue;
        WriteRow(target.Row(y) + ptrdiff_t(a) * words.bytesPerPixel, size_t(b - a) * words.bytesPerPixel, words);
        GdiNoteDamage(target, a, y, b, y + 1);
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

static void FillRows(uint8_t* first, ptrdiff_t rowStep, int rows, size_t n, const RowWords& words, bool grey)
{
    if (n <= 48) {
        FillShortRows(first, rowStep, rows, n, words);
        return;
    }
    if (grey) {
        for (int r = 0; r < rows; ++r, first += rowStep)
            std::memset(first, uint8_t(words.at[0]), n);
        return;
    }
    // A long row is written once and copied, which the C library does at
    // full speed.
    WriteRow(first, n, words);
    for (int r = 1; r < rows; ++r)
        std::memcpy(first + rowStep * r, first, n);
}

// A grey in a DIB (all three bytes alike, black and white among them) is a
// memset per row.
void GdiFillInside(const PixelTarget& target, int x0, int y0, int x1, int y1, COLORREF colour)
{
    GdiNoteDamage(target, x0, y0, x1, y1);
    const uint32_t pixel = PixelOf(colour);
    const RowWords words = WordsOf(target, pixel);
    const bool grey = target.format == PixelTarget::Dib24 && uint8_t(pixel) == uint8_t(pixel >> 8) &&
                      uint8_t(pixel) == uint8_t(pixel >> 16);
    // Rows go in the order they lie in memory, lowest address first. For a
    // bottom-up DIB that leaves the top rows, where the view's grid and
    // cells are drawn next, freshest in the cache.
    const int rows = y1 - y0;
    const size_t n = size_t(x1 - x0) * words.bytesPerPixel;
    ptrdiff_t step = target.rowStep;
    uint8_t* first = target.Row(y0) + ptrdiff_t(x0) * words.bytesPerPixel;
    if (step < 0) {
        first += step * (rows - 1);
        step = -step;
    }
    if (grey && step == ptrdiff_t(n)) {
        // Whole rows without padding lie end to end: one memset.
        std::memset(first, uint8_t(pixel), n * size_t(rows));
        return;
    }
    FillRows(first, step, rows, n, words, grey);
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
    GdiNoteDamage(target, x, y, x + 1, y + 1);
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
        GdiNoteDamage(target, x, y, x + kGlyphWidth, y + kGlyphHeight);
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
