// PNG files for the converter's tests, made and read with libpng directly,
// so that what the tests expect does not come from the converter's code.
#ifndef PIXMORA_TEST_PNG_FILES_H
#define PIXMORA_TEST_PNG_FILES_H

#include <cstdint>
#include <string>
#include <vector>

// A PNG to make: `samples` holds width * height pixels of `channels` values
// each (an index for colour type 3), at the file's bit depth.
struct PngLayout {
    int width = 16;
    int height = 16;
    int colorType = 2;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;  // colour type 3: red, green, blue per entry
    std::vector<uint8_t> paletteAlpha;  // tRNS of an indexed PNG
    std::vector<uint16_t> transparentColour;  // tRNS of grey (1 value) or RGB (3)
    std::vector<uint16_t> samples;
};

std::string MakePng(const PngLayout& layout);
// The file with `chunks` (whole chunks: length, type, data, CRC) put right
// after IHDR, and with the data of chunk `type` replaced.
std::string WithChunksAfterHeader(const std::string& png, const std::string& chunks);
std::string WithChunkReplaced(const std::string& png, const char type[4], const std::string& chunk);

// What a PNG file holds, as libpng reads it without transforms (bit depth 8).
struct PngContents {
    bool read = false;
    int width = 0;
    int height = 0;
    int colorType = -1;
    int bitDepth = 0;
    std::vector<uint8_t> palette;  // red, green, blue per entry
    bool hasTransparency = false;
    std::vector<uint8_t> pixels;  // one byte per sample, top row first
};

PngContents ReadPng(const std::string& bytes);

#endif
