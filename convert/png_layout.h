// What a PNG of a picture holds, on the rules of the manual
// (convert/pixmora-convert.1.in), apart from how its image data is
// compressed: the converter hands the rows to libpng (convert/png_output.h),
// and the web page, which has no libpng, compresses them in the browser and
// has the file framed here around its zlib stream. Needs no library.
#ifndef PIXMORA_CONVERT_PNG_LAYOUT_H
#define PIXMORA_CONVERT_PNG_LAYOUT_H

#include "files/picture_format.h"

#include <cstddef>
#include <vector>

constexpr int kMaxPngScale = 64;

// The image of a PNG: 8 bits a sample, either indexed (colour type 3) or
// RGBA (colour type 6).
struct PngImage {
    int size;   // pixels a side, 16 times the scale
    bool rgba;
    // Indexed only: red, green and blue of each entry. The picture's palette
    // in its order, then, where a cell lies beyond it, one entry more of the
    // colour the format gives such cells.
    unsigned char palette[3 * 256];
    int paletteCount;
    // `size` rows, top first, each `size` pixels of one byte (an index) or
    // four (red, green, blue, alpha 255); each cell a `scale` by `scale` block.
    std::vector<unsigned char> rows;
};

// False when the scale is outside 1 to kMaxPngScale.
bool LayOutPng(const PictureData* picture, bool rgba, int scale, PngImage* image);

// The bytes a PNG's zlib stream compresses: each row after its filter type
// byte, 0 (none).
std::vector<unsigned char> PngScanlines(const PngImage& image);

// The whole file around `zlib`, a zlib stream of PngScanlines(image):
// the signature, IHDR, PLTE (indexed only), one IDAT and IEND.
std::vector<unsigned char> PngFileAround(const PngImage& image, const unsigned char* zlib, size_t zlibSize);

#endif
