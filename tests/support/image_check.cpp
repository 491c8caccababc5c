#include "image_check.h"

#include "test_output.h"

#include <png.h>

#include <cstdio>

bool WritePng(const TestImage& image, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.at(x, y);
            row[size_t(x) * 3] = png_byte(p >> 16);
            row[size_t(x) * 3 + 1] = png_byte(p >> 8);
            row[size_t(x) * 3 + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

static std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", value);
    return text;
}

::testing::AssertionResult ImagesEqual(const TestImage& expected, const TestImage& actual, const std::string& name)
{
    std::string problem;
    if (expected.width != actual.width || expected.height != actual.height) {
        problem = "size differs: expected " + std::to_string(expected.width) + "x" + std::to_string(expected.height) +
                  ", actual " + std::to_string(actual.width) + "x" + std::to_string(actual.height);
    } else {
        for (int y = 0; y < actual.height && problem.empty(); ++y)
            for (int x = 0; x < actual.width; ++x)
                if (expected.at(x, y) != actual.at(x, y)) {
                    problem = "first difference at (" + std::to_string(x) + ", " + std::to_string(y) +
                              "): expected " + Hex(expected.at(x, y)) + ", actual " + Hex(actual.at(x, y));
                    break;
                }
    }
    if (problem.empty())
        return ::testing::AssertionSuccess();
    const std::string base = TestOutputFolder() + "/" + name;
    WritePng(actual, base + "-actual.png");
    WritePng(expected, base + "-expected.png");
    return ::testing::AssertionFailure() << name << ": " << problem << " (images written to " << base
                                         << "-actual.png and -expected.png)";
}
