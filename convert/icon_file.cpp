#include "convert/icon_file.h"

void AppendLe16(std::vector<uint8_t>* out, uint32_t value)
{
    out->push_back(uint8_t(value));
    out->push_back(uint8_t(value >> 8));
}

void AppendLe32(std::vector<uint8_t>* out, uint32_t value)
{
    AppendLe16(out, value & 0xFFFF);
    AppendLe16(out, value >> 16);
}

void AppendIconBitmapHeader(std::vector<uint8_t>* out, int size, int bitCount, uint32_t bitsBytes)
{
    AppendLe32(out, 40);
    AppendLe32(out, uint32_t(size));
    AppendLe32(out, uint32_t(2 * size));
    AppendLe16(out, 1);
    AppendLe16(out, uint32_t(bitCount));
    AppendLe32(out, 0);  // BI_RGB
    AppendLe32(out, bitsBytes);
    for (int field = 0; field < 4; ++field)  // resolution and colour counts: none
        AppendLe32(out, 0);
}

std::vector<uint8_t> IconFileBytes(const std::vector<IconFileImage>& images)
{
    std::vector<uint8_t> file;
    AppendLe16(&file, 0);
    AppendLe16(&file, 1);
    AppendLe16(&file, uint32_t(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const IconFileImage& image : images) {
        file.push_back(uint8_t(image.size));  // 256 is stored as 0
        file.push_back(uint8_t(image.size));
        file.push_back(uint8_t(image.colourCount));
        file.push_back(0);
        AppendLe16(&file, 1);
        AppendLe16(&file, uint32_t(image.bitCount));
        AppendLe32(&file, uint32_t(image.data.size()));
        AppendLe32(&file, offset);
        offset += uint32_t(image.data.size());
    }
    for (const IconFileImage& image : images)
        file.insert(file.end(), image.data.begin(), image.data.end());
    return file;
}
