// Laying out an .ico file: the directory and its images, and the header of
// an icon bitmap. The converter's icons and the tool that draws the
// program's own icon (tools/make_icon.cpp) are written with it; it needs
// no library.
#ifndef PIXMORA_CONVERT_ICON_FILE_H
#define PIXMORA_CONVERT_ICON_FILE_H

#include <cstdint>
#include <vector>

// One image of the file: its size in pixels (1 to 256; 256 is stored as 0),
// the colour count and bit count its directory entry names, and its bytes,
// an icon bitmap or a PNG file.
struct IconFileImage {
    int size;
    int colourCount;  // 0 for 256 colours or more
    int bitCount;
    std::vector<uint8_t> data;
};

// The whole file: the type-1 directory, then each image in order.
std::vector<uint8_t> IconFileBytes(const std::vector<IconFileImage>& images);

// The 40-byte BITMAPINFOHEADER an icon bitmap of `size` by `size` pixels
// starts with: the height doubled for the colour bits and the mask, which
// together take `bitsBytes`.
void AppendIconBitmapHeader(std::vector<uint8_t>* out, int size, int bitCount, uint32_t bitsBytes);

// Little-endian values as the file stores them.
void AppendLe16(std::vector<uint8_t>* out, uint32_t value);
void AppendLe32(std::vector<uint8_t>* out, uint32_t value);

#endif
