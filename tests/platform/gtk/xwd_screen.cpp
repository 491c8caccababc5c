/*
 * Runs xwd on the root window and decodes the dump it prints into a TestImage. The dump's header
 * gives the layout, and each pixel is put together from its bytes in the stated order, then split
 * by the colour masks into 8-bit channels. A failed run or a layout it does not handle leaves the
 * image unset.
 */
#include "xwd_screen.h"

#include "child_process.h"

#include <cstdint>

namespace {

const int kXwdTimeoutMs = 10000;

// Reads a big-endian field: 00 00 00 64 gives 100. The caller must make sure that four bytes lie
// at `offset`.
uint32_t Big32(const std::string& bytes, size_t offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The 8-bit channel a mask selects.
uint32_t Channel(uint32_t pixel, uint32_t mask)
{
    // The search for the lowest set bit below would never end on an empty mask.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const uint32_t value = (pixel & mask) >> shift;
    const uint32_t top = mask >> shift;
    // Other widths are scaled to 0..255: in a 10-bit channel, 512 becomes 512 * 255 / 1023 = 127.
    return top == 0xFF ? value : value * 255 / top;
}

// An xwd dump of a TrueColor screen, 24 or 32 bits a pixel, as 0x00RRGGBB.
bool ImageFromXwd(const std::string& bytes, TestImage* image)
{
    // The fixed header takes 100 bytes, which covers every field read below.
    if (bytes.size() < 100)
        return false;
    const uint32_t headerSize = Big32(bytes, 0);
    const uint32_t format = Big32(bytes, 8);
    const int width = int(Big32(bytes, 16));
    const int height = int(Big32(bytes, 20));
    const uint32_t byteOrder = Big32(bytes, 28);
    const uint32_t bitsPerPixel = Big32(bytes, 44);
    const uint32_t bytesPerLine = Big32(bytes, 48);
    const uint32_t redMask = Big32(bytes, 56);
    const uint32_t greenMask = Big32(bytes, 60);
    const uint32_t blueMask = Big32(bytes, 64);
    const uint32_t colours = Big32(bytes, 76);
    // The header size includes the window name after the fixed fields, and each colour map entry
    // takes 12 bytes: a size of 107 with 256 colours puts the pixels at 3179.
    const size_t data = size_t(headerSize) + size_t(colours) * 12;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
        bytes.size() < data + size_t(bytesPerLine) * height)
        return false;
    *image = TestImage(width, height);
    const size_t step = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are bytesPerLine apart, which may exceed width * step because of padding.
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + data + size_t(y) * bytesPerLine +
                                                                   size_t(x) * step);
            uint32_t pixel = 0;
            // With byte order 0 the bytes 56 34 12 00 make 0x00123456; otherwise the first byte is
            // the highest.
            for (size_t i = 0; i < step; ++i)
                pixel |= uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : step - 1 - i));
            image->at(x, y) = Channel(pixel, redMask) << 16 | Channel(pixel, greenMask) << 8 | Channel(pixel, blueMask);
        }
    }
    return true;
}

}  // namespace

bool ReadScreenWithXwd(const std::vector<std::string>& environment, TestImage* image)
{
    const ChildResult result = RunChild({"xwd", "-root", "-silent"}, environment, "", kXwdTimeoutMs);
    return result.status == Exited(0) && ImageFromXwd(result.output, image);
}
