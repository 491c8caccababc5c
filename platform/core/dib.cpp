// DIB sections and the description GetObjectA gives of a bitmap.
#include "gdi.h"
#include "test_hooks.h"

#include <cstdlib>
#include <cstring>
#include <new>

// The largest pixel block a DIB section may have. Anything bigger is a
// mistake, not a picture, and its size would not fit bmWidthBytes-based
// arithmetic in 32 bits.
static const int64_t kMaxDibBytes = int64_t(1) << 30;

// Only what the program draws on is made: 24 bits a pixel, BI_RGB, colours
// given as RGB values, memory of its own (no file mapping). A positive
// height is bottom-up, a negative one top-down. Rows are padded to 4 bytes
// and the pixels start zeroed (black).
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD offset)
{
    (void)hdc;
    (void)offset;
    if (ppvBits)
        *ppvBits = nullptr;
    if (CoreTakeDibFailure())
        return nullptr;
    if (!pbmi || usage != DIB_RGB_COLORS || hSection)
        return nullptr;
    const BITMAPINFOHEADER& header = pbmi->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 24 ||
        header.biCompression != BI_RGB)
        return nullptr;
    const int64_t width = header.biWidth;
    const int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    if (width <= 0 || height <= 0)
        return nullptr;
    const int64_t stride = (width * 3 + 3) & ~int64_t(3);
    if (stride > kMaxDibBytes || stride * height > kMaxDibBytes)
        return nullptr;

    auto* bitmap = new (std::nothrow) GdiBitmap;
    if (!bitmap)
        return nullptr;
    bitmap->bits = static_cast<uint8_t*>(std::calloc(size_t(stride * height), 1));
    if (!bitmap->bits) {
        delete bitmap;
        return nullptr;
    }
    bitmap->width = int(width);
    bitmap->height = int(height);
    bitmap->stride = int(stride);
    bitmap->bitsPixel = 24;
    bitmap->bottomUp = header.biHeight > 0;
    if (!GdiRegister(bitmap)) {
        std::free(bitmap->bits);
        delete bitmap;
        return nullptr;
    }
    if (ppvBits)
        *ppvBits = bitmap->bits;
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(bitmap));
}

// For a bitmap: with no buffer, the size of a BITMAP; with a buffer smaller
// than a BITMAP, 0 and nothing written, as Windows does; otherwise the
// BITMAP is written and its size returned. Other objects have no
// description here.
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv)
{
    GdiObject* object = GdiLookup(h);
    if (!object || object->kind != GdiKind::Bitmap)
        return 0;
    if (!pv)
        return int(sizeof(BITMAP));
    if (c < int(sizeof(BITMAP)))
        return 0;
    const auto* bitmap = static_cast<const GdiBitmap*>(object);
    BITMAP description;
    std::memset(&description, 0, sizeof description);
    description.bmType = 0;
    description.bmWidth = bitmap->width;
    description.bmHeight = bitmap->height;
    description.bmWidthBytes = bitmap->stride;
    description.bmPlanes = 1;
    description.bmBitsPixel = WORD(bitmap->bitsPixel);
    description.bmBits = bitmap->bits;
    std::memcpy(pv, &description, sizeof description);
    return int(sizeof(BITMAP));
}
