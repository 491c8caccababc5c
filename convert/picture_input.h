// The converter's input: a Pixmora picture or a PNG file, told apart by its
// first eight bytes, never by its name; "-" is standard input.
#ifndef PIXMORA_CONVERT_PICTURE_INPUT_H
#define PIXMORA_CONVERT_PICTURE_INPUT_H

#include "files/picture_format.h"

#include <stdio.h>

#include <string>

enum InputFault {
    kInputRead,          // the file could not be opened or read: errno says why
    kInputNotAPicture,   // neither signature
    kInputDamaged,       // refused by the picture reader or by libpng
    kInputWrongSize,     // a PNG that is not 16 by 16 pixels
    kInputNotOpaque,     // a PNG pixel with any transparency
    kInputFine,
};

// One line's worth of reason, e.g. "damaged".
const char* InputFaultText(InputFault fault);

// Reads the picture in the file at `path`, or on standard input for "-".
// On kInputRead, `*error` holds the errno of the failed call; on
// kInputDamaged, `*reason` may say what is wrong (empty when nothing more
// is known than that the picture reader refused it).
// `*png` tells whether the input was a PNG file.
InputFault ReadPictureFile(const char* path, PictureData* picture, bool* png, int* error, std::string* reason);

// Whether the input at `path` is read from standard input.
bool IsStandardStream(const char* path);

#endif
