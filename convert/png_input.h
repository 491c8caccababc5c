// A 16 by 16 PNG of any colour type and depth read into a picture with
// libpng, on the rules of the manual (convert/pixmora-convert.1.in).
//
// Memory and time stay bounded on any input: every ancillary chunk but tRNS
// is skipped unread, and no more than kMaxPngInputBytes are read, since
// libpng inflates the whole image data before it can refuse too much of it.
#ifndef PIXMORA_CONVERT_PNG_INPUT_H
#define PIXMORA_CONVERT_PNG_INPUT_H

#include "convert/picture_input.h"

#include <string>

// A 16 by 16 image needs a few kilobytes; the rest is room for metadata.
constexpr size_t kMaxPngInputBytes = 256 * 1024;

// Reads a PNG from `file`, whose first eight bytes (the signature) have
// already been read and checked. On kInputDamaged, `*reason` says what is
// wrong, in libpng's words where libpng found it, on kInputNotOpaque which
// pixel is the first not opaque; on kInputRead, `*error`
// holds the errno of the failed read.
InputFault ReadPngPicture(FILE* file, PictureData* picture, int* error, std::string* reason);

// Where cell `cell` lies, for a refusal that names the first pixel at fault,
// of a PNG and of any other input held to the same rule: "the first is at
// x 3, y 5", counted from 0 at the top left.
std::string FirstPixelText(int cell);

#endif
