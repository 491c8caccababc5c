#include "ico_file.h"

#include <fstream>
#include <iterator>

static uint32_t ReadLe16(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8;
}

static uint32_t ReadLe32(const std::vector<uint8_t>& bytes, size_t at)
{
    return ReadLe16(bytes, at) | ReadLe16(bytes, at + 2) << 16;
}

int IcoRowBytes(int width, int bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

static uint32_t ColourTableEntries(int bitCount, uint32_t clrUsed)
{
    if (bitCount > 8)
        return 0;
    return clrUsed != 0 ? clrUsed : 1u << bitCount;
}

static bool Fail(std::string* error, const std::string& reason)
{
    *error = reason;
    return false;
}

static bool ParseImage(const std::vector<uint8_t>& bytes, size_t entry, int index, IcoImage* image, std::string* error)
{
    const std::string which = "image " + std::to_string(index + 1);
    const int width = bytes[entry] == 0 ? 256 : bytes[entry];
    const int height = bytes[entry + 1] == 0 ? 256 : bytes[entry + 1];
    const int entryBitCount = int(ReadLe16(bytes, entry + 6));
    const uint32_t size = ReadLe32(bytes, entry + 8);
    const uint32_t offset = ReadLe32(bytes, entry + 12);
    if (offset > bytes.size() || size > bytes.size() - offset)
        return Fail(error, which + " lies outside the file");
    if (size < 40)
        return Fail(error, which + " is too short for a BITMAPINFOHEADER");
    if (bytes[offset] == 0x89 && bytes[offset + 1] == 'P')
        return Fail(error, which + " is PNG-compressed; only uncompressed icon images are supported");
    if (ReadLe32(bytes, offset) != 40)
        return Fail(error, which + " does not start with a 40-byte BITMAPINFOHEADER");
    const int32_t headerWidth = int32_t(ReadLe32(bytes, offset + 4));
    const int32_t headerHeight = int32_t(ReadLe32(bytes, offset + 8));
    const int planes = int(ReadLe16(bytes, offset + 12));
    const int bitCount = int(ReadLe16(bytes, offset + 14));
    const uint32_t compression = ReadLe32(bytes, offset + 16);
    const uint32_t clrUsed = ReadLe32(bytes, offset + 32);
    if (headerWidth != width || headerHeight != 2 * height)
        return Fail(error, which + ": its header says " + std::to_string(headerWidth) + " by " +
                               std::to_string(headerHeight) + ", the directory " + std::to_string(width) + " by " +
                               std::to_string(height) + " (the header's height must be doubled)");
    if (planes != 1)
        return Fail(error, which + " has " + std::to_string(planes) + " planes, not 1");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return Fail(error, which + " has an unsupported depth of " + std::to_string(bitCount) + " bits");
    if (entryBitCount != 0 && entryBitCount != bitCount)
        return Fail(error, which + ": the directory says " + std::to_string(entryBitCount) + " bits, the header " +
                               std::to_string(bitCount));
    if (compression != 0)
        return Fail(error, which + " is compressed; only uncompressed icon images are supported");
    if (bitCount <= 8 && clrUsed > (1u << bitCount))
        return Fail(error, which + " has more colours than its depth allows");
    const uint32_t expected = 40 + 4 * ColourTableEntries(bitCount, clrUsed) +
                              uint32_t(IcoRowBytes(width, bitCount)) * height + uint32_t(IcoRowBytes(width, 1)) * height;
    if (size != expected)
        return Fail(error, which + " is " + std::to_string(size) + " bytes; a " + std::to_string(width) + " by " +
                               std::to_string(height) + " image at " + std::to_string(bitCount) + " bits is " +
                               std::to_string(expected));
    image->width = width;
    image->height = height;
    image->bitCount = bitCount;
    image->data.assign(bytes.begin() + offset, bytes.begin() + offset + size);
    return true;
}

bool ParseIco(const std::vector<uint8_t>& bytes, std::vector<IcoImage>* images, std::string* error)
{
    images->clear();
    if (bytes.size() < 6)
        return Fail(error, "too short for an icon directory");
    if (ReadLe16(bytes, 0) != 0 || ReadLe16(bytes, 2) != 1)
        return Fail(error, "not an icon file (the directory's type is not 1)");
    const size_t count = ReadLe16(bytes, 4);
    if (count == 0)
        return Fail(error, "the icon holds no images");
    if (bytes.size() < 6 + 16 * count)
        return Fail(error, "the icon directory is cut short");
    for (size_t i = 0; i < count; ++i) {
        IcoImage image;
        if (!ParseImage(bytes, 6 + 16 * i, int(i), &image, error))
            return false;
        images->push_back(std::move(image));
    }
    return true;
}

bool ReadIcoFile(const std::string& path, std::vector<IcoImage>* images, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(error, path + ": cannot be opened");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return Fail(error, path + ": cannot be read");
    if (!ParseIco(bytes, images, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

std::vector<uint8_t> DecodeIcoImage(const IcoImage& image)
{
    const std::vector<uint8_t>& bytes = image.data;
    const int width = image.width, height = image.height, bitCount = image.bitCount;
    const size_t palette = 40;
    const uint32_t entries = ColourTableEntries(bitCount, ReadLe32(bytes, 32));
    const size_t colourBits = palette + 4 * size_t(entries);
    const int colourRow = IcoRowBytes(width, bitCount);
    const size_t maskBits = colourBits + size_t(colourRow) * height;
    const int maskRow = IcoRowBytes(width, 1);
    bool ownAlpha = false;
    if (bitCount == 32)
        for (int y = 0; y < height && !ownAlpha; ++y)
            for (int x = 0; x < width && !ownAlpha; ++x)
                ownAlpha = bytes[colourBits + size_t(y) * colourRow + 4 * x + 3] != 0;

    static const uint8_t kBlack[4] = {0, 0, 0, 0};
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const size_t row = colourBits + size_t(height - 1 - y) * colourRow;
        const size_t mask = maskBits + size_t(height - 1 - y) * maskRow;
        for (int x = 0; x < width; ++x) {
            uint8_t* out = &rgba[(size_t(y) * width + x) * 4];
            const uint8_t* bgr;
            if (bitCount <= 8) {
                const int bit = x * bitCount;
                const uint32_t index = (bytes[row + bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                // A short colour table leaves the indices beyond it black.
                bgr = index < entries ? &bytes[palette + 4 * size_t(index)] : kBlack;
            } else {
                bgr = &bytes[row + size_t(x) * (bitCount / 8)];
            }
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
            const bool masked = (bytes[mask + x / 8] >> (7 - x % 8)) & 1;
            out[3] = ownAlpha ? bgr[3] : masked ? 0 : 255;
        }
    }
    return rgba;
}
