// A picture as an 8-bit indexed PNG (colour type 3), written with libpng.
//
// PNG has no fourth palette byte, no empty palette and no index beyond its
// palette. So each entry's top byte is dropped, and a picture with no
// entries, or with cells at or above its palette count, gets one more
// entry, black, which those cells take: they show as the editor shows them.
#ifndef PIXMORA_CONVERT_PNG_OUTPUT_H
#define PIXMORA_CONVERT_PNG_OUTPUT_H

#include "files/picture_format.h"

#include <vector>

constexpr int kMaxPngScale = 64;

// The PNG file of the picture, each cell a `scale` by `scale` block (1 to
// kMaxPngScale); false when libpng fails or the scale is out of range.
bool EncodePng(const PictureData* picture, int scale, std::vector<unsigned char>* file);

#endif
