#include "convert/png_output.h"

#include <png.h>

#include <csetjmp>

namespace {

// The PNG's palette and the index of each cell in it.
struct PngPicture {
    png_color palette[256];
    int count;
    png_byte cells[256];
};

PngPicture ToPngPicture(const PictureData* picture)
{
    PngPicture png = {};
    png.count = picture->paletteCount;
    for (int i = 0; i < png.count; ++i) {
        png.palette[i].red = picture->palette[4 * i];
        png.palette[i].green = picture->palette[4 * i + 1];
        png.palette[i].blue = picture->palette[4 * i + 2];
    }
    // An index beyond the palette is a byte, so such a cell exists only
    // while the count is below 256 and there is room for the black entry.
    bool beyond = png.count == 0;
    for (int cell = 0; cell < 256; ++cell) {
        beyond = beyond || picture->cells[cell] >= png.count;
        png.cells[cell] = picture->cells[cell] < png.count ? picture->cells[cell] : png_byte(png.count);
    }
    if (beyond) {
        png.palette[png.count++] = png_color{png_byte(kBeyondPaletteEntry), png_byte(kBeyondPaletteEntry >> 8),
                                             png_byte(kBeyondPaletteEntry >> 16)};
    }
    return png;
}

void OnPngError(png_structp png, png_const_charp)
{
    longjmp(png_jmpbuf(png), 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep bytes, png_size_t size)
{
    auto* file = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    file->insert(file->end(), bytes, bytes + size);
}

void Flush(png_structp) {}

// The part that libpng may leave by longjmp; `row` is the caller's, so no
// object with a destructor lives on this frame. Each pixel of a row is
// `pixelBytes` bytes: the cell's index, or its red, green, blue and alpha
// where `rgba` is given (256 cells of four bytes).
bool Encode(png_structp png, png_infop info, const PngPicture* picture, const png_byte* rgba, int scale, png_bytep row,
            std::vector<unsigned char>* file)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, file, AppendBytes, Flush);
    const png_uint_32 size = png_uint_32(16 * scale);
    png_set_IHDR(png, info, size, size, 8, rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!rgba)
        png_set_PLTE(png, info, picture->palette, picture->count);
    png_write_info(png, info);
    const int pixelBytes = rgba ? 4 : 1;
    for (int cellRow = 0; cellRow < 16; ++cellRow) {
        for (png_uint_32 x = 0; x < size; ++x) {
            const int cell = 16 * cellRow + int(x) / scale;
            for (int byte = 0; byte < pixelBytes; ++byte)
                row[pixelBytes * x + byte] = rgba ? rgba[4 * cell + byte] : picture->cells[cell];
        }
        for (int copy = 0; copy < scale; ++copy)
            png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

bool EncodeEither(const PictureData* picture, bool rgba, int scale, std::vector<unsigned char>* file)
{
    if (scale < 1 || scale > kMaxPngScale)
        return false;
    const PngPicture indexed = ToPngPicture(picture);
    png_byte pixels[4 * 256];
    for (int cell = 0; cell < 256; ++cell) {
        PictureCellColour(picture, cell, &pixels[4 * cell]);
        pixels[4 * cell + 3] = 0xFF;
    }
    std::vector<png_byte> row(size_t(16 * scale * (rgba ? 4 : 1)));
    file->clear();

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded = info && Encode(png, info, &indexed, rgba ? pixels : nullptr, scale, row.data(), file);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

}  // namespace

bool EncodePng(const PictureData* picture, int scale, std::vector<unsigned char>* file)
{
    return EncodeEither(picture, false, scale, file);
}

bool EncodeRgbaPng(const PictureData* picture, int scale, std::vector<unsigned char>* file)
{
    return EncodeEither(picture, true, scale, file);
}
