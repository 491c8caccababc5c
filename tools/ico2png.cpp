// Writes the images of an .ico file as PNG files, for desktops that take
// their icons as PNG: `pixmora_ico2png app/pixmora.ico outdir/` writes
// outdir/pixmora-16.png and outdir/pixmora-32.png. Where the file holds more
// than one image of a size, the deepest one is written.

#include "ico_file.h"

#include <png.h>

#include <cstdio>
#include <map>
#include <string>

static bool WritePng(const std::string& path, const IcoImage& image)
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
    const std::vector<uint8_t> rgba = DecodeIcoImage(image);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, &rgba[size_t(y) * image.width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON.ico OUTPUT-DIRECTORY\n", argv[0]);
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
    for (const auto& [size, image] : deepest) {
        const std::string path = directory + Stem(argv[1]) + "-" + std::to_string(size) + ".png";
        if (!WritePng(path, *image)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
