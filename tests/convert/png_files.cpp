#include "png_files.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

void OnError(png_structp png, png_const_charp)
{
    longjmp(png_jmpbuf(png), 1);
}

void OnWarning(png_structp, png_const_charp) {}

void Append(png_structp png, png_bytep bytes, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), size);
}

void NoFlush(png_structp) {}

struct Source {
    const std::string* bytes;
    size_t at;
};

void Take(png_structp png, png_bytep bytes, png_size_t size)
{
    Source* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->at + size > source->bytes->size())
        png_error(png, "short");
    std::memcpy(bytes, source->bytes->data() + source->at, size);
    source->at += size;
}

int Channels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// One row packed at the layout's bit depth, most significant bits first.
std::vector<png_byte> PackRow(const PngLayout& layout, int y)
{
    const int channels = Channels(layout.colorType);
    const int values = layout.width * channels;
    std::vector<png_byte> row(size_t(values * layout.bitDepth + 7) / 8);
    for (int i = 0; i < values; ++i) {
        const uint16_t value = layout.samples[size_t(y) * values + i];
        if (layout.bitDepth == 16) {
            row[2 * i] = png_byte(value >> 8);
            row[2 * i + 1] = png_byte(value);
        } else if (layout.bitDepth == 8) {
            row[i] = png_byte(value);
        } else {
            const int bit = i * layout.bitDepth;
            row[bit / 8] |= png_byte(value << (8 - layout.bitDepth - bit % 8));
        }
    }
    return row;
}

bool Write(png_structp png, png_infop info, const PngLayout& layout, std::string* file)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, file, Append, NoFlush);
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(layout.palette.size() / 3);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = png_color{layout.palette[3 * i], layout.palette[3 * i + 1], layout.palette[3 * i + 2]};
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!layout.paletteAlpha.empty())
        png_set_tRNS(png, info, layout.paletteAlpha.data(), int(layout.paletteAlpha.size()), nullptr);
    if (!layout.transparentColour.empty()) {
        png_color_16 colour = {};
        if (layout.transparentColour.size() == 1) {
            colour.gray = layout.transparentColour[0];
        } else {
            colour.red = layout.transparentColour[0];
            colour.green = layout.transparentColour[1];
            colour.blue = layout.transparentColour[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<std::vector<png_byte>> rows;
    for (int y = 0; y < layout.height; ++y)
        rows.push_back(PackRow(layout, y));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < layout.height; ++y)
            png_write_row(png, rows[size_t(y)].data());
    }
    png_write_end(png, info);
    return true;
}

bool Read(png_structp png, png_infop info, const std::string& bytes, PngContents* contents)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    Source source = {&bytes, 0};
    png_set_read_fn(png, &source, Take);
    png_read_info(png, info);
    if (png_get_bit_depth(png, info) != 8)
        return false;
    contents->width = int(png_get_image_width(png, info));
    contents->height = int(png_get_image_height(png, info));
    contents->colorType = png_get_color_type(png, info);
    contents->bitDepth = png_get_bit_depth(png, info);
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count)) {
        for (int i = 0; i < count; ++i)
            contents->palette.insert(contents->palette.end(), {palette[i].red, palette[i].green, palette[i].blue});
    }
    contents->hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    contents->pixels.assign(rowBytes * size_t(contents->height), 0);
    std::vector<png_bytep> rows;
    for (int y = 0; y < contents->height; ++y)
        rows.push_back(contents->pixels.data() + rowBytes * size_t(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::string MakePng(const PngLayout& layout)
{
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png_create_info_struct(png);
    const bool written = Write(png, info, layout, &file);
    png_destroy_write_struct(&png, &info);
    return written ? file : std::string();
}

std::string WithChunksAfterHeader(const std::string& png, const std::string& chunks)
{
    const size_t afterHeader = 8 + 25;
    return png.substr(0, afterHeader) + chunks + png.substr(afterHeader);
}

std::string WithChunkReplaced(const std::string& png, const char type[4], const std::string& chunk)
{
    size_t at = 8;
    while (at + 8 <= png.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
        const size_t length = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | p[3];
        if (png.compare(at + 4, 4, type, 4) == 0)
            return png.substr(0, at) + chunk + png.substr(at + 12 + length);
        at += 12 + length;
    }
    return png;
}

PngContents ReadPng(const std::string& bytes)
{
    PngContents contents;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png_create_info_struct(png);
    contents.read = Read(png, info, bytes, &contents);
    png_destroy_read_struct(&png, &info, nullptr);
    return contents;
}
