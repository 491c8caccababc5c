// Images in the tests' one canonical pixel format: 0x00RRGGBB words, top row
// first, whatever the layout of the pixels they were read from.
#ifndef PIXMORA_TEST_TEST_IMAGE_H
#define PIXMORA_TEST_TEST_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct TestImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first

    TestImage() = default;
    TestImage(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    uint32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// A COLORREF (0x00BBGGRR, its top byte ignored) as a pixel (0x00RRGGBB).
uint32_t PixelOf(uint32_t colour);
// Reads the pixels of a 24-bit DIB (blue, green, red; rows padded to 4
// bytes). As in a DIB's header, a positive `height` is bottom-up and a
// negative one top-down.
TestImage ImageFromDib24(const void* bits, int width, int height);
// Fills the rectangle left..right-1, top..bottom-1 (clipped to the image).
void FillImageRect(TestImage& image, int left, int top, int right, int bottom, uint32_t colour);
// The image with each pixel as a `scale` by `scale` block, as a screen at
// that whole scale shows it.
TestImage ScaledImage(const TestImage& image, int scale);

#endif
