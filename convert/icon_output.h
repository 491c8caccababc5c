// A picture as a Windows icon, on the rules of the manual
// (convert/pixmora-convert.1.in): images of 16, 32 and 48 pixels as 32-bit
// icon bitmaps with their mask, as every icon reader takes them, and one of
// 256 pixels as PNG, as Windows keeps its large icons; each cell a block of
// whole pixels of the colour it shows, every pixel opaque.
#ifndef PIXMORA_CONVERT_ICON_OUTPUT_H
#define PIXMORA_CONVERT_ICON_OUTPUT_H

#include "files/picture_format.h"

#include <vector>

// False when libpng fails.
bool EncodeIcon(const PictureData* picture, std::vector<unsigned char>* file);

#endif
