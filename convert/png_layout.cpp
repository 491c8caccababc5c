#include "convert/png_layout.h"

namespace {

// One chunk: its big-endian length, its type, its data and the CRC over
// the type and the data, which is the picture format's own.
void AppendChunk(std::vector<unsigned char>* file, const char type[4], const unsigned char* data, size_t size)
{
    unsigned char field[4];
    WriteBigEndian32(uint32_t(size), field);
    file->insert(file->end(), field, field + 4);
    file->insert(file->end(), type, type + 4);
    if (size != 0)
        file->insert(file->end(), data, data + size);
    WriteBigEndian32(PictureChunkCrc(PictureChunkType(type), data, uint32_t(size)), field);
    file->insert(file->end(), field, field + 4);
}

}  // namespace

bool LayOutPng(const PictureData* picture, bool rgba, int scale, PngImage* image)
{
    if (scale < 1 || scale > kMaxPngScale)
        return false;
    image->size = 16 * scale;
    image->rgba = rgba;
    int count = picture->paletteCount;
    for (int i = 0; i < count; ++i) {
        for (int channel = 0; channel < 3; ++channel)
            image->palette[3 * i + channel] = picture->palette[4 * i + channel];
    }
    // An index beyond the palette is a byte, so such a cell exists only
    // while the count is below 256 and there is room for the entry more.
    unsigned char indexes[256];
    bool beyond = count == 0;
    for (int cell = 0; cell < 256; ++cell) {
        beyond = beyond || picture->cells[cell] >= count;
        indexes[cell] = picture->cells[cell] < count ? picture->cells[cell] : (unsigned char)count;
    }
    if (beyond) {
        image->palette[3 * count] = (unsigned char)kBeyondPaletteEntry;
        image->palette[3 * count + 1] = (unsigned char)(kBeyondPaletteEntry >> 8);
        image->palette[3 * count + 2] = (unsigned char)(kBeyondPaletteEntry >> 16);
        ++count;
    }
    image->paletteCount = rgba ? 0 : count;

    unsigned char pixels[4 * 256];
    for (int cell = 0; cell < 256; ++cell) {
        PictureCellColour(picture, cell, &pixels[4 * cell]);
        pixels[4 * cell + 3] = 0xFF;
    }
    const int pixelBytes = rgba ? 4 : 1;
    image->rows.clear();
    image->rows.reserve(size_t(image->size) * size_t(image->size) * size_t(pixelBytes));
    for (int y = 0; y < image->size; ++y) {
        for (int x = 0; x < image->size; ++x) {
            const int cell = 16 * (y / scale) + x / scale;
            if (rgba)
                image->rows.insert(image->rows.end(), &pixels[4 * cell], &pixels[4 * cell + 4]);
            else
                image->rows.push_back(indexes[cell]);
        }
    }
    return true;
}

std::vector<unsigned char> PngScanlines(const PngImage& image)
{
    const size_t rowBytes = size_t(image.size) * (image.rgba ? 4 : 1);
    std::vector<unsigned char> scanlines;
    scanlines.reserve((rowBytes + 1) * size_t(image.size));
    for (int y = 0; y < image.size; ++y) {
        scanlines.push_back(0);
        const unsigned char* row = image.rows.data() + rowBytes * size_t(y);
        scanlines.insert(scanlines.end(), row, row + rowBytes);
    }
    return scanlines;
}

std::vector<unsigned char> PngFileAround(const PngImage& image, const unsigned char* zlib, size_t zlibSize)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> file(kSignature, kSignature + 8);
    // Width, height, bit depth, colour type, and the standard compression,
    // filtering and no interlacing.
    unsigned char header[13] = {};
    WriteBigEndian32(uint32_t(image.size), header);
    WriteBigEndian32(uint32_t(image.size), header + 4);
    header[8] = 8;
    header[9] = image.rgba ? 6 : 3;
    AppendChunk(&file, "IHDR", header, sizeof header);
    if (!image.rgba)
        AppendChunk(&file, "PLTE", image.palette, size_t(3 * image.paletteCount));
    AppendChunk(&file, "IDAT", zlib, zlibSize);
    AppendChunk(&file, "IEND", nullptr, 0);
    return file;
}
