// The converter's input: a Pixmora picture, a PNG file, a Windows icon or a
// palette file. Pictures, PNG files and icons are told apart by their first
// bytes, never by their name; palette files by their signature where the
// format has one, else by their extension (convert/palette_input.h). "-" is
// standard input.
#ifndef PIXMORA_CONVERT_PICTURE_INPUT_H
#define PIXMORA_CONVERT_PICTURE_INPUT_H

#include "files/picture_format.h"

#include <stdio.h>

#include <string>

enum InputFault {
    kInputRead,            // the file could not be opened or read: errno says why
    kInputNotAPicture,     // no signature and no palette extension
    kInputDamaged,         // refused by the picture reader, by libpng or by a reader here
    kInputWrongSize,       // a PNG that is not 16 by 16 pixels, an icon without such an image
    kInputNotOpaque,       // a PNG or icon pixel with any transparency
    kInputTooManyColours,  // a palette file of more than 256 colours
    kInputNoColours,       // a palette file of none
    kInputTranslucent,     // a palette file's colour that is not fully opaque
    kInputNotInPalette,    // a pixel whose colour the palette asked for lacks
    kInputFine,
};

enum InputKind { kInputPicture, kInputPng, kInputIcon, kInputPalette };

// No icon or palette file is longer; a longer one is refused as damaged,
// and nothing beyond is read from a pipe that does not end.
constexpr size_t kMaxOtherInputBytes = 4 * 1024 * 1024;

// One line's worth of reason, e.g. "damaged".
const char* InputFaultText(InputFault fault);

// Reads the picture in the file at `path`, or on standard input for "-".
// On kInputRead, `*error` holds the errno of the failed call; on the other
// faults, `*reason` may say more (empty when nothing more is known than
// that the picture reader refused it).
// `*kind` tells what the input was, once it is known.
InputFault ReadPictureFile(const char* path, PictureData* picture, InputKind* kind, int* error, std::string* reason);

// Whether the input at `path` is read from standard input.
bool IsStandardStream(const char* path);

#endif
