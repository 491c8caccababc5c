// A picture as an 8-bit indexed PNG (colour type 3), written with libpng,
// on the rules of the manual (convert/pixmora-convert.1.in): cells beyond the
// palette take one entry more, of the colour the format gives them. What
// the file holds is laid out by convert/png_layout.h.
#ifndef PIXMORA_CONVERT_PNG_OUTPUT_H
#define PIXMORA_CONVERT_PNG_OUTPUT_H

#include "convert/png_layout.h"
#include "files/picture_format.h"

#include <vector>

// The PNG file of the picture, each cell a `scale` by `scale` block (1 to
// kMaxPngScale); false when libpng fails or the scale is out of range.
bool EncodePng(const PictureData* picture, int scale, std::vector<unsigned char>* file);

// The same as 8-bit RGBA (colour type 6), every pixel opaque, each cell the
// colour it shows: the form icons hold their PNG images in.
bool EncodeRgbaPng(const PictureData* picture, int scale, std::vector<unsigned char>* file);

#endif
