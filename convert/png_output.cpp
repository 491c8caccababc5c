#include "convert/png_output.h"

#include <png.h>

#include <csetjmp>

namespace {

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

// The part that libpng may leave by longjmp; `image` and `palette` are the
// caller's, so no object with a destructor lives on this frame.
bool Encode(png_structp png, png_infop info, PngImage* image, png_color* palette, std::vector<unsigned char>* file)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, file, AppendBytes, Flush);
    const png_uint_32 size = png_uint_32(image->size);
    png_set_IHDR(png, info, size, size, 8, image->rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image->rgba)
        png_set_PLTE(png, info, palette, image->paletteCount);
    png_write_info(png, info);
    const size_t rowBytes = size_t(size) * (image->rgba ? 4 : 1);
    for (png_uint_32 y = 0; y < size; ++y)
        png_write_row(png, image->rows.data() + rowBytes * y);
    png_write_end(png, info);
    return true;
}

bool EncodeEither(const PictureData* picture, bool rgba, int scale, std::vector<unsigned char>* file)
{
    PngImage image;
    if (!LayOutPng(picture, rgba, scale, &image))
        return false;
    png_color palette[256];
    for (int i = 0; i < image.paletteCount; ++i)
        palette[i] = png_color{image.palette[3 * i], image.palette[3 * i + 1], image.palette[3 * i + 2]};
    file->clear();

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded = info && Encode(png, info, &image, palette, file);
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
