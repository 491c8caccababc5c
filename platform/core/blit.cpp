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

// The hot path of a view refresh: a whole 24-bit surface into a 32-bit
// client image. Four pixels are twelve bytes, read as three words.
static void Dib24ToImage32(const uint8_t* src, uint32_t* dst, int count)
{
    int i = 0;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; i + 4 <= count; i += 4, src += 12) {
        uint32_t w0, w1, w2;
        std::memcpy(&w0, src, 4);
        std::memcpy(&w1, src + 4, 4);
        std::memcpy(&w2, src + 8, 4);
        dst[i] = w0 & 0x00FFFFFF;
        dst[i + 1] = (w0 >> 24) | (w1 & 0xFFFF) << 8;
        dst[i + 2] = (w1 >> 16) | (w2 & 0xFF) << 16;
        dst[i + 3] = w2 >> 8;
    }
#endif
    for (; i < count; ++i, src += 3)
        dst[i] = uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16;
}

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
