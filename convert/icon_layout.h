// A picture's Windows icon around its 256-pixel image (convert/icon_output.h
// says what it holds): the directory and the bitmaps of 48, 32 and 16
// pixels, laid out with no library, so that the web page, which makes that
// PNG image in the browser, lays out the same icon as the converter.
#ifndef PIXMORA_CONVERT_ICON_LAYOUT_H
#define PIXMORA_CONVERT_ICON_LAYOUT_H

#include "files/picture_format.h"

#include <vector>

// The scale of the icon's PNG image: 16, for 256 pixels a side.
constexpr int kIconPngScale = 16;

// The icon file, whose first image is `png`, the picture as an RGBA PNG
// of scale kIconPngScale.
std::vector<unsigned char> IconFileAround(const PictureData* picture, const std::vector<unsigned char>& png);

#endif
