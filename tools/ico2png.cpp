// Writes the images of an .ico file as PNG files, for desktops that take
// their icons as PNG: `pixmora_ico2png app/pixmora.ico outdir/` writes
// outdir/pixmora-16.png and outdir/pixmora-32.png. Where the file holds more
// than one image of a size, the deepest one is written.
//
// Given sizes, `pixmora_ico2png app/pixmora.ico outdir/ 48 192 512` writes
// outdir/pixmora-48.png, outdir/pixmora-192.png and outdir/pixmora-512.png
// instead, for the desktop's icon theme and a web app's manifest: each from
// the largest image whose size divides it (48 from 16, 192 from 32), or
// else from the largest image no larger than it, with every icon pixel a
// square block of whole pixels, so the edges and the drawing's colours stay,
// and the rest of a size that is no multiple of it left transparent around
// the centred blocks.

#include "ico_file.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

static bool WritePng(const std::string& path, int size, const std::vector<uint8_t>& rgba)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, &rgba[size_t(y) * size * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// `image` (square, `from` pixels a side, RGBA) with each pixel a block of
// size / from pixels, centred in a transparent square of `size`.
static std::vector<uint8_t> Enlarge(const std::vector<uint8_t>& image, int from, int size)
{
    const int block = size / from;
    const int margin = (size - block * from) / 2;
    std::vector<uint8_t> out(size_t(size) * size * 4, 0);
    for (int y = 0; y < from * block; ++y) {
        for (int x = 0; x < from * block; ++x) {
            const uint8_t* pixel = &image[(size_t(y / block) * from + x / block) * 4];
            std::copy(pixel, pixel + 4, &out[(size_t(y + margin) * size + x + margin) * 4]);
        }
    }
    return out;
}

static std::string Stem(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 1 || size > 4096) {
            std::fprintf(stderr, "%s: %s is no icon size\n", argv[0], argv[i]);
            return 2;
        }
        sizes.push_back(int(size));
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ICON.ico OUTPUT-DIRECTORY [SIZE...]\n", argv[0]);
        return 2;
    }
    std::vector<IcoImage> images;
    std::string error;
    if (!ReadIcoFile(argv[1], &images, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    std::map<int, const IcoImage*> deepest;
    for (const IcoImage& image : images) {
        if (image.width != image.height)
            continue;
        const IcoImage*& kept = deepest[image.width];
        if (!kept || image.bitCount > kept->bitCount)
            kept = &image;
    }
    if (deepest.empty()) {
        std::fprintf(stderr, "%s: %s holds no square image\n", argv[0], argv[1]);
        return 1;
    }
    std::string directory = argv[2];
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    std::vector<std::pair<int, std::vector<uint8_t>>> written;
    if (sizes.empty()) {
        for (const auto& [size, image] : deepest)
            written.emplace_back(size, DecodeIcoImage(*image));
    } else {
        for (int size : sizes) {
            const IcoImage* source = nullptr;
            for (const auto& [width, image] : deepest)
                if (size % width == 0)
                    source = image;
            for (auto it = deepest.rbegin(); !source && it != deepest.rend(); ++it)
                if (it->first <= size)
                    source = it->second;
            if (!source) {
                std::fprintf(stderr, "%s: %d is smaller than the smallest image, %d\n", argv[0], size,
                             deepest.begin()->first);
                return 2;
            }
            written.emplace_back(size, Enlarge(DecodeIcoImage(*source), source->width, size));
        }
    }
    for (const auto& [size, rgba] : written) {
        const std::string path = directory + Stem(argv[1]) + "-" + std::to_string(size) + ".png";
        if (!WritePng(path, size, rgba)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
