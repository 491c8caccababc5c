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
#include <tmmintrin.h>
#endif

// The hot path of a view refresh: a whole 24-bit surface into a 32-bit
// client image. Where the processor can shuffle bytes (SSSE3), sixteen
// pixels go at a time; what remains goes one by one.
static void Dib24ToImage32Scalar(const uint8_t* src, uint32_t* dst, int count)
{
    for (int i = 0; i < count; ++i, src += 3)
        dst[i] = uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16;
}

#if defined(__x86_64__) || defined(__i386__)
// Each 16-byte load holds 5 1/3 pixels; the byte shuffle spreads the first
// four to 32-bit words with a zero top byte.
__attribute__((target("ssse3"))) static void Dib24ToImage32Ssse3(const uint8_t* src, uint32_t* dst, int count)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    int i = 0;
    for (; i + 16 <= count; i += 16, src += 48) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_shuffle_epi8(a, spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 12), _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread));
    }
    Dib24ToImage32Scalar(src, dst + i, count - i);
}

static void Dib24ToImage32(const uint8_t* src, uint32_t* dst, int count)
{
    static const bool s_ssse3 = __builtin_cpu_supports("ssse3");
    if (s_ssse3)
        Dib24ToImage32Ssse3(src, dst, count);
    else
        Dib24ToImage32Scalar(src, dst, count);
}
#else
static void Dib24ToImage32(const uint8_t* src, uint32_t* dst, int count)
{
    Dib24ToImage32Scalar(src, dst, count);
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
        Dib24ToImage32(s, reinterpret_cast<uint32_t*>(d), count);
        return;
    }
    Image32ToDib24(reinterpret_cast<const uint32_t*>(s), d, count);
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
        for (int64_t row = top; row < bottom; ++row)
            CopyRow(dst, int(left), int(row), src, int(left - offsetX), int(row - offsetY), int(right - left));
    }
    return TRUE;
}
