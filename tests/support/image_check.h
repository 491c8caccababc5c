// Image comparison for tests: one canonical pixel format (0x00RRGGBB words,
// top row first), zero tolerance. A mismatch names the first differing pixel
// with both values and writes both images as PNG files next to the test log.
#ifndef PIXMORA_TEST_IMAGE_CHECK_H
#define PIXMORA_TEST_IMAGE_CHECK_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

// Reads a 24-bit bottom-up DIB (rows padded to 4 bytes) into a TestImage.
TestImage ImageFromDib24(const void* bits, int width, int height);
// Fills the rectangle left..right-1, top..bottom-1 (clipped to the image).
void FillImageRect(TestImage& image, int left, int top, int right, int bottom, uint32_t colour);

// Writes the image as an 8-bit RGB PNG; false on failure.
bool WritePng(const TestImage& image, const std::string& path);
// The folder failing image tests write into: $PIXMORA_TEST_OUTPUT, or the
// working directory.
std::string TestOutputFolder();

// Succeeds when both images are equal; otherwise fails with the first
// differing pixel and writes <name>-actual.png and <name>-expected.png.
::testing::AssertionResult ImagesEqual(const TestImage& expected, const TestImage& actual, const std::string& name);

#endif
