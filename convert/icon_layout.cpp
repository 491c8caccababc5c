#include "convert/icon_layout.h"

#include "convert/icon_file.h"

namespace {

// A 32-bit icon bitmap: blue, green, red and alpha 255 per pixel, bottom
// row first, then the mask, all clear (every pixel drawn), each of its rows
// padded to four bytes.
std::vector<uint8_t> IconBitmap(const PictureData* picture, int size)
{
    const int scale = size / 16;
    const uint32_t colourBytes = uint32_t(4 * size * size);
    const uint32_t maskRow = uint32_t((size + 31) / 32 * 4);
    std::vector<uint8_t> image;
    AppendIconBitmapHeader(&image, size, 32, colourBytes + maskRow * uint32_t(size));
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            unsigned char rgb[3];
            PictureCellColour(picture, 16 * (y / scale) + x / scale, rgb);
            image.insert(image.end(), {rgb[2], rgb[1], rgb[0], 0xFF});
        }
    }
    image.resize(image.size() + maskRow * uint32_t(size), 0);
    return image;
}

}  // namespace

// The largest first, and its bytes first: gdk-pixbuf's icon loader, which
// shows the largest bitmap and cannot read a PNG image, shows that bitmap
// empty when the bytes of a PNG image follow it in the file.
std::vector<unsigned char> IconFileAround(const PictureData* picture, const std::vector<unsigned char>& png)
{
    std::vector<IconFileImage> images(1, IconFileImage{16 * kIconPngScale, 0, 32, png});
    for (const int size : {48, 32, 16})
        images.push_back({size, 0, 32, IconBitmap(picture, size)});
    return IconFileBytes(images);
}
