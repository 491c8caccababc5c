// Reading an .ico file: the directory and the bytes of each image, and the
// pixels of an image.
//
// The build-time tools read the program's icon with it (the resource table
// and the PNG export), and core decodes the images the resource table holds
// with it for the backends to show as the window's icon, so it depends on
// nothing of either.
// It takes only what a resource compiler takes: a type-1 directory whose
// entries lie inside the file, each image an uncompressed icon bitmap with a
// 40-byte BITMAPINFOHEADER of doubled height that agrees with its directory
// entry.
#ifndef PIXMORA_PLATFORM_RESOURCES_ICO_FILE_H
#define PIXMORA_PLATFORM_RESOURCES_ICO_FILE_H

#include <cstdint>
#include <string>
#include <vector>

struct IcoImage {
    int width;
    int height;
    int bitCount;
    std::vector<uint8_t> data;  // header, colour table, colour bits, mask
};

// Parses `bytes` as an .ico file. False with a one-line reason in `error`
// when it is not one the tools can serve.
bool ParseIco(const std::vector<uint8_t>& bytes, std::vector<IcoImage>* images, std::string* error);

// Reads and parses the file at `path`; the reason names the file.
bool ReadIcoFile(const std::string& path, std::vector<IcoImage>* images, std::string* error);

// The bytes of one row of a bitmap `width` pixels wide at `bitCount` bits per
// pixel, padded to 4 bytes as in every device-independent bitmap.
int IcoRowBytes(int width, int bitCount);

// The image's pixels, top row first, each as bytes red, green, blue, alpha:
// alpha 0 where the mask is set, 255 elsewhere (a 32-bit image's own alpha
// when it has any). Takes an image ParseIco accepted.
std::vector<uint8_t> DecodeIcoImage(const IcoImage& image);

#endif
