// Hands arbitrary bytes, after a PNG signature, to the converter's PNG
// input. It must never crash, read out of bounds or take memory beyond
// libFuzzer's limit, whatever a chunk claims; whatever it accepts is a
// picture whose every cell lies within a palette of 1 to 256 entries, and
// comes back unchanged when written as a PNG and read again.
#include "convert/png_input.h"
#include "convert/png_output.h"
#include "fuzz/accepted_picture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads `bytes` as the converter reads a PNG whose signature it has seen.
InputFault ReadAfterSignature(const unsigned char* bytes, size_t size, PictureData* picture)
{
    FILE* file = fmemopen(const_cast<unsigned char*>(bytes), size, "rb");
    if (!file)
        std::abort();
    int error = 0;
    std::string reason;
    const InputFault fault = ReadPngPicture(file, picture, &error, &reason);
    std::fclose(file);
    return fault;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fmemopen takes no empty buffer.
    if (size == 0)
        return 0;
    PictureData picture;
    if (ReadAfterSignature(data, size, &picture) != kInputFine)
        return 0;
    AbortUnlessCellsLieInThePalette(picture);

    std::vector<unsigned char> png;
    if (!EncodePng(&picture, 1, &png) || png.size() < 8)
        std::abort();
    PictureData again;
    if (ReadAfterSignature(png.data() + 8, png.size() - 8, &again) != kInputFine)
        std::abort();
    if (again.paletteCount != picture.paletteCount
        || std::memcmp(again.palette, picture.palette, size_t(4 * picture.paletteCount)) != 0
        || std::memcmp(again.cells, picture.cells, sizeof picture.cells) != 0)
        std::abort();
    return 0;
}
