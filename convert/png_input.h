// A 16 by 16 PNG of any colour type and depth read into a picture with
// libpng.
//
// An indexed PNG keeps its palette as it is, in its order. Any other PNG is
// reduced to 8-bit RGB with alpha by libpng's own transforms (16-bit samples
// scaled, grey expanded, tRNS made alpha), and its palette is its colours in
// order of first appearance, row by row from the top left; 256 pixels cannot
// have more than 256 colours. Every pixel must be fully opaque. Colour
// profile chunks are ignored: a picture's colours are its bytes.
#ifndef PIXMORA_CONVERT_PNG_INPUT_H
#define PIXMORA_CONVERT_PNG_INPUT_H

#include "convert/picture_input.h"

// Reads a PNG from `file`, whose first eight bytes (the signature) have
// already been read and checked.
InputFault ReadPngPicture(FILE* file, PictureData* picture);

#endif
