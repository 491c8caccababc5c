#include "convert/icon_input.h"

#include "convert/png_input.h"

#include <cstdio>
#include <cstring>

namespace {

uint32_t Le16(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t Le32(const unsigned char* p)
{
    return Le16(p) | Le16(p + 2) << 16;
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

InputFault Damaged(std::string* reason, const std::string& what)
{
    *reason = what;
    return kInputDamaged;
}

// A PNG image: the converter's PNG input decides, as for a PNG file.
InputFault ReadPngImage(const unsigned char* data, size_t size, PictureData* picture, std::string* reason)
{
    FILE* file = fmemopen(const_cast<unsigned char*>(data + 8), size - 8, "rb");
    if (!file)
        return Damaged(reason, "the PNG image could not be opened");
    int error = 0;
    const InputFault fault = ReadPngPicture(file, picture, &error, reason);
    std::fclose(file);
    if (fault == kInputRead)
        return Damaged(reason, "the PNG image could not be read");
    return fault;
}

// The colour a palette of first appearance gives `rgb`, added when new.
int IndexOfColour(PictureData* picture, const unsigned char rgb[3])
{
    for (int index = 0; index < picture->paletteCount; ++index) {
        if (std::memcmp(&picture->palette[4 * index], rgb, 3) == 0)
            return index;
    }
    std::memcpy(&picture->palette[4 * picture->paletteCount], rgb, 3);
    return picture->paletteCount++;
}

// A 16 by 16 icon bitmap: its header, the colour table, the colour bits and
// the mask, both bottom row first. A 32-bit image whose alpha bytes are not
// all 0 is judged by its alpha, as Windows draws it; any other by its mask,
// which a 32-bit image may leave out.
InputFault ReadBitmapImage(const unsigned char* data, size_t size, PictureData* picture, std::string* reason)
{
    const uint32_t headerSize = size >= 40 ? Le32(data) : 0;
    if (headerSize < 40 || headerSize > size)
        return Damaged(reason, "the 16 by 16 image has no bitmap header");
    const int32_t width = int32_t(Le32(data + 4)), height = int32_t(Le32(data + 8));
    const int bitCount = int(Le16(data + 14));
    const uint32_t compression = Le32(data + 16), colourUsed = Le32(data + 32);
    if (width != 16 || height != 32)
        return Damaged(reason, "the 16 by 16 image's header says " + std::to_string(width) + " by " +
                                   std::to_string(height) + ", not 16 by 32");
    if (Le16(data + 12) != 1 || compression != 0)
        return Damaged(reason, "the 16 by 16 image is compressed or has more than one plane");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return Damaged(reason, "the 16 by 16 image has " + std::to_string(bitCount) + " bits a pixel");
    const bool indexed = bitCount <= 8;
    const uint32_t tableMax = indexed ? 1u << bitCount : 0;
    const uint32_t entries = indexed ? (colourUsed ? colourUsed : tableMax) : 0;
    if (entries > tableMax)
        return Damaged(reason, "the 16 by 16 image's colour table is too long");
    const size_t rowBytes = size_t((16 * bitCount + 31) / 32 * 4);
    const size_t table = headerSize, bits = table + 4 * size_t(entries), mask = bits + 16 * rowBytes;
    const bool hasMask = mask + 16 * 4 <= size;
    if (mask > size || (!hasMask && bitCount != 32))
        return Damaged(reason, "the 16 by 16 image is cut short");

    bool alphaUsed = false;
    for (int i = 0; bitCount == 32 && i < 256; ++i)
        alphaUsed = alphaUsed || data[bits + 4 * size_t(i) + 3] != 0;

    std::memset(picture, 0, sizeof *picture);
    if (indexed) {
        for (uint32_t i = 0; i < entries; ++i) {
            const unsigned char* bgr = data + table + 4 * i;
            picture->palette[4 * i] = bgr[2];
            picture->palette[4 * i + 1] = bgr[1];
            picture->palette[4 * i + 2] = bgr[0];
        }
        picture->paletteCount = int(entries);
    }
    for (int cell = 0; cell < 256; ++cell) {
        const int x = cell % 16, row = 15 - cell / 16;
        const unsigned char* line = data + bits + size_t(row) * rowBytes;
        const bool masked = hasMask && (data[mask + size_t(row) * 4 + size_t(x / 8)] & (0x80 >> (x % 8)));
        const bool opaque = alphaUsed ? line[4 * x + 3] == 0xFF : !masked;
        if (!opaque) {
            *reason = FirstPixelText(cell);
            return kInputNotOpaque;
        }
        if (indexed) {
            const int shift = 8 - bitCount - (x * bitCount) % 8;
            const uint32_t index = uint32_t(line[x * bitCount / 8] >> shift) & (tableMax - 1);
            if (index >= entries)
                return Damaged(reason, "a pixel's index is beyond the 16 by 16 image's colour table");
            picture->cells[cell] = static_cast<unsigned char>(index);
        } else {
            const unsigned char* bgr = line + size_t(x * bitCount / 8);
            const unsigned char rgb[3] = {bgr[2], bgr[1], bgr[0]};
            picture->cells[cell] = static_cast<unsigned char>(IndexOfColour(picture, rgb));
        }
    }
    return kInputFine;
}

// The depth an image's bytes say it has: a PNG counts as the deepest.
int DepthOf(const unsigned char* data, size_t size)
{
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return 33;
    return size >= 16 ? int(Le16(data + 14)) : 0;
}

}  // namespace

bool IsIconFile(const unsigned char* bytes, size_t size)
{
    return size >= 6 && Le16(bytes) == 0 && Le16(bytes + 2) == 1 && Le16(bytes + 4) >= 1;
}

InputFault ReadIconPicture(const unsigned char* bytes, size_t size, PictureData* picture, std::string* reason)
{
    const uint32_t count = Le16(bytes + 4);
    if (6 + 16 * size_t(count) > size)
        return Damaged(reason, "the directory runs past the end of the file");
    // Of several 16 by 16 images, the deepest, as Windows picks for a
    // screen of full colour; of equals, the first.
    const unsigned char* chosen = nullptr;
    size_t chosenSize = 0;
    int chosenDepth = -1;
    std::string sizes;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + 6 + 16 * i;
        const int width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
        const uint32_t length = Le32(entry + 8), offset = Le32(entry + 12);
        if (offset > size || length > size - offset)
            return Damaged(reason, "image " + std::to_string(i + 1) + " lies outside the file");
        if (width != 16 || height != 16) {
            if (sizes.size() < 80)
                sizes += (sizes.empty() ? " " : ", ") + std::to_string(width) + " by " + std::to_string(height);
            continue;
        }
        const int depth = DepthOf(bytes + offset, length);
        if (depth > chosenDepth) {
            chosen = bytes + offset;
            chosenSize = length;
            chosenDepth = depth;
        }
    }
    if (!chosen) {
        *reason = "the icon has no 16 by 16 image, only" + sizes;
        return kInputWrongSize;
    }
    if (chosenDepth == 33)
        return ReadPngImage(chosen, chosenSize, picture, reason);
    return ReadBitmapImage(chosen, chosenSize, picture, reason);
}
