#include "test_image.h"

#include <algorithm>

uint32_t PixelOf(uint32_t colour)
{
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

TestImage ImageFromDib24(const void* bits, int width, int height)
{
    const bool topDown = height < 0;
    const int rows = topDown ? -height : height;
    TestImage image(width, rows);
    const auto* bytes = static_cast<const uint8_t*>(bits);
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = bytes + size_t(topDown ? y : rows - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * 3;
            image.at(x, y) = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
    }
    return image;
}

void FillImageRect(TestImage& image, int left, int top, int right, int bottom, uint32_t colour)
{
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width); ++x)
            image.at(x, y) = colour;
}

TestImage ScaledImage(const TestImage& image, int scale)
{
    TestImage scaled(image.width * scale, image.height * scale);
    for (int y = 0; y < scaled.height; ++y)
        for (int x = 0; x < scaled.width; ++x)
            scaled.at(x, y) = image.at(x / scale, y / scale);
    return scaled;
}
