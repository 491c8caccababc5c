// A Windows icon read into a picture from its 16 by 16 image, on the rules
// of the manual (convert/pixmora-convert.1.in): an icon bitmap of 1, 4, 8,
// 24 or 32 bits, or a PNG, every pixel opaque. An indexed image keeps its
// colour table in its own order; any other gets a palette of its colours in
// order of first appearance, row by row from the top left.
//
// The icon reader of platform/resources serves the resource compiler's
// rules and is the platform's; this one takes what icon files in the wild
// hold (PNG images, 24-bit images, an alpha channel) and says which pixel
// it refuses.
#ifndef PIXMORA_CONVERT_ICON_INPUT_H
#define PIXMORA_CONVERT_ICON_INPUT_H

#include "convert/picture_input.h"

#include <stddef.h>

#include <string>

// Whether the bytes start as an icon file does: reserved 0, type 1 and at
// least one image.
bool IsIconFile(const unsigned char* bytes, size_t size);

// Reads the icon held whole in `bytes`. On kInputDamaged, kInputWrongSize
// and kInputNotOpaque, `*reason` says more in one line.
InputFault ReadIconPicture(const unsigned char* bytes, size_t size, PictureData* picture, std::string* reason);

#endif
