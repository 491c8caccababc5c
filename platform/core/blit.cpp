// BitBlt with SRCCOPY between any two DCs that have pixels: DIB to DIB, DIB
// to a client image and back, image to image.
//
// The source rectangle is cut to the source's area (its clip does not
// matter, as on Windows); the destination pixels whose source lies outside
// are left as they were. The destination is cut to its own area and clip.
#include "gdi.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// The hot path of a view refresh: a whole 24-bit surface into a 32-bit
// client image. Each row is compared with what the image holds and only
// pixels that differ are written, so a refresh that changed little dirties
// little, and the changed pixels come back as [*first, *end), with
// *first == *end when none changed.
static void Dib24ToImage32ChangedScalar(const uint8_t* src, uint32_t* dst, int count, int* first, int* end)
{
    int lo = count, hi = 0;
    for (int i = 0; i < count; ++i, src += 3) {
        const uint32_t p = uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16;
        if (dst[i] == p)
            continue;
        dst[i] = p;
        lo = std::min(lo, i);
        hi = i + 1;
    }
    *first = lo < hi ? lo : 0;
    *end = lo < hi ? hi : 0;
}

#if defined(__x86_64__) || defined(__i386__)
// Where the processor can shuffle bytes, sixteen pixels are converted and
// compared at a time and the rest of the row goes one by one. Every press
// refreshes the whole view, so this blit is most of a refresh: it takes
// BM_ViewRefresh from 200 to 360 microseconds down to about 60, a fifth of
// a millisecond off every press, whose median in bench/latency.sh is 0.7 to
// 0.9 ms. Thirty-two pixels at a time (AVX2) saved about 15 microseconds
// more a refresh, which no run of bench/latency.sh could tell apart.
__attribute__((target("ssse3"))) static void Dib24ToImage32ChangedSsse3(const uint8_t* src, uint32_t* dst, int count,
                                                                         int* first, int* end)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    int lo = count, hi = 0;
    int i = 0;
    for (; i + 16 <= count; i += 16, src += 48) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i p0 = _mm_shuffle_epi8(a, spread);
        const __m128i p1 = _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread);
        const __m128i p2 = _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread);
        const __m128i p3 = _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread);
        // One bit per pixel that already holds its new value.
        const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(p0, _mm_loadu_si128(out)))) |
                         _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(p1, _mm_loadu_si128(out + 1)))) << 4 |
                         _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(p2, _mm_loadu_si128(out + 2)))) << 8 |
                         _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(p3, _mm_loadu_si128(out + 3)))) << 12;
        const unsigned changed = ~unsigned(same) & 0xFFFF;
        if (!changed)
            continue;
        _mm_storeu_si128(out, p0);
        _mm_storeu_si128(out + 1, p1);
        _mm_storeu_si128(out + 2, p2);
        _mm_storeu_si128(out + 3, p3);
        lo = std::min(lo, i + __builtin_ctz(changed));
        hi = i + 32 - __builtin_clz(changed);
    }
    int restFirst, restEnd;
    Dib24ToImage32ChangedScalar(src, dst + i, count - i, &restFirst, &restEnd);
    if (restFirst < restEnd) {
        lo = std::min(lo, i + restFirst);
        hi = i + restEnd;
    }
    *first = lo < hi ? lo : 0;
    *end = lo < hi ? hi : 0;
}

static void Dib24ToImage32Changed(const uint8_t* src, uint32_t* dst, int count, int* first, int* end)
{
    static const bool s_ssse3 = __builtin_cpu_supports("ssse3");
    if (s_ssse3)
        Dib24ToImage32ChangedSsse3(src, dst, count, first, end);
    else
        Dib24ToImage32ChangedScalar(src, dst, count, first, end);
}
#else
static void Dib24ToImage32Changed(const uint8_t* src, uint32_t* dst, int count, int* first, int* end)
{
    Dib24ToImage32ChangedScalar(src, dst, count, first, end);
}
#endif

static void Image32ToDib24(const uint32_t* src, uint8_t* dst, int count)
{
    for (int i = 0; i < count; ++i, dst += 3) {
        const uint32_t p = src[i];
        dst[0] = uint8_t(p);
        dst[1] = uint8_t(p >> 8);
        dst[2] = uint8_t(p >> 16);
    }
}

static int BytesPerPixel(const PixelTarget& target)
{
    return target.format == PixelTarget::Dib24 ? 3 : 4;
}

static void CopyRow(const PixelTarget& dst, int dx, int dy, const PixelTarget& src, int sx, int sy, int count)
{
    const uint8_t* s = src.Row(sy) + ptrdiff_t(sx) * BytesPerPixel(src);
    uint8_t* d = dst.Row(dy) + ptrdiff_t(dx) * BytesPerPixel(dst);
    if (src.format == dst.format) {
        std::memmove(d, s, size_t(count) * BytesPerPixel(dst));
        return;
    }
    if (src.format == PixelTarget::Dib24) {
        int first, end;
        Dib24ToImage32Changed(s, reinterpret_cast<uint32_t*>(d), count, &first, &end);
        return;
    }
    Image32ToDib24(reinterpret_cast<const uint32_t*>(s), d, count);
}

// Rows this close together are presented as one rectangle: one transfer of
// a few unchanged rows costs less than a second transfer.
static const int kDamageGap = 32;

// Copies the DIB rows of `box` (destination coordinates) into a client image
// and notes as damage only the pixels that changed, as bounding rectangles
// of the changed rows, neighbouring rows joined.
static void CopyChangedRows(const PixelTarget& dst, const RECT& box, const PixelTarget& src, int offsetX, int offsetY)
{
    RECT run = {0, 0, 0, 0};
    bool open = false;
    const int width = box.right - box.left;
    for (int row = box.top; row < box.bottom; ++row) {
        const uint8_t* s = src.Row(row - offsetY) + ptrdiff_t(box.left - offsetX) * 3;
        uint32_t* d = reinterpret_cast<uint32_t*>(dst.Row(row)) + box.left;
        int first, end;
        Dib24ToImage32Changed(s, d, width, &first, &end);
        if (first == end)
            continue;
        const LONG l = box.left + first, r = box.left + end;
        if (open && row - run.bottom <= kDamageGap) {
            run.left = std::min(run.left, l);
            run.right = std::max(run.right, r);
            run.bottom = row + 1;
            continue;
        }
        if (open)
            GdiNoteDamage(dst, run.left, run.top, run.right, run.bottom);
        run = RECT{l, row, r, row + 1};
        open = true;
    }
    if (open)
        GdiNoteDamage(dst, run.left, run.top, run.right, run.bottom);
}

// True when the two targets' rows may share memory, so a copy must read the
// whole source before it writes.
static bool MayOverlap(const PixelTarget& a, const PixelTarget& b)
{
    auto span = [](const PixelTarget& t, const uint8_t** lo, const uint8_t** hi) {
        const uint8_t* top = t.Row(0);
        const uint8_t* bottom = t.Row(t.height - 1);
        *lo = std::min(top, bottom);
        *hi = std::max(top, bottom) + ptrdiff_t(t.width) * BytesPerPixel(t);
    };
    const uint8_t *aLo, *aHi, *bLo, *bHi;
    span(a, &aLo, &aHi);
    span(b, &bLo, &bHi);
    return aLo < bHi && bLo < aHi;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    GdiDc* dstDc = GdiLookupDc(hdc);
    GdiDc* srcDc = GdiLookupDc(hdcSrc);
    if (!dstDc || !srcDc || rop != SRCCOPY)
        return FALSE;
    if (cx <= 0 || cy <= 0)
        return TRUE;
    PixelTarget dst = GdiTarget(dstDc);
    PixelTarget src = GdiTarget(srcDc);
    if (dst.format == PixelTarget::None || src.format == PixelTarget::None)
        return TRUE;

    // The source rectangle inside the source, in 64 bits so that no offset
    // overflows, then moved to the destination.
    const int64_t sLeft = std::max<int64_t>(x1, 0), sTop = std::max<int64_t>(y1, 0);
    const int64_t sRight = std::min<int64_t>(int64_t(x1) + cx, src.width);
    const int64_t sBottom = std::min<int64_t>(int64_t(y1) + cy, src.height);
    if (sLeft >= sRight || sTop >= sBottom)
        return TRUE;
    const int64_t offsetX = int64_t(x) - x1, offsetY = int64_t(y) - y1;

    std::vector<uint8_t> snapshot;
    if (MayOverlap(dst, src)) {
        const int rowBytes = src.width * BytesPerPixel(src);
        snapshot.resize(size_t(rowBytes) * src.height);
        for (int row = 0; row < src.height; ++row)
            std::memcpy(snapshot.data() + size_t(row) * rowBytes, src.Row(row), size_t(rowBytes));
        src.row0 = snapshot.data();
        src.rowStep = rowBytes;
    }

    const RECT* clips = dst.Clips();
    for (int i = 0; i < dst.clipCount; ++i) {
        const RECT& c = clips[i];
        const int64_t left = std::max<int64_t>(sLeft + offsetX, c.left);
        const int64_t right = std::min<int64_t>(sRight + offsetX, c.right);
        const int64_t top = std::max<int64_t>(sTop + offsetY, c.top);
        const int64_t bottom = std::min<int64_t>(sBottom + offsetY, c.bottom);
        if (left >= right || top >= bottom)
            continue;
        const RECT box = {LONG(left), LONG(top), LONG(right), LONG(bottom)};
        if (dst.damage && dst.format == PixelTarget::Image32 && src.format == PixelTarget::Dib24) {
            CopyChangedRows(dst, box, src, int(offsetX), int(offsetY));
            continue;
        }
        for (int64_t row = top; row < bottom; ++row)
            CopyRow(dst, int(left), int(row), src, int(left - offsetX), int(row - offsetY), int(right - left));
        GdiNoteDamage(dst, box.left, box.top, box.right, box.bottom);
    }
    return TRUE;
}
