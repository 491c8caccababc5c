// Palette files read into a picture of exactly their colours, in their
// order, every cell 0, on the rules of the manual (convert/pixmora-convert.1.in):
// GIMP (.gpl), JASC (.pal), the RIFF palette (.pal), Paint.NET (.txt),
// plain hex (.hex) and Adobe colour tables (.act).
//
// The readers take a whole file held in memory and allocate nothing; every
// refusal gives one line's worth of reason, naming the line or the entry.
#ifndef PIXMORA_CONVERT_PALETTE_INPUT_H
#define PIXMORA_CONVERT_PALETTE_INPUT_H

#include "convert/picture_input.h"

#include <stddef.h>

#include <string>

enum PaletteKind {
    kPaletteNone,
    kPaletteGimp,      // "GIMP Palette", then colour lines of three decimal numbers
    kPaletteJasc,      // "JASC-PAL", "0100", the count, then "R G B" lines
    kPaletteRiff,      // "RIFF" ... "PAL ", a "data" chunk holding a LOGPALETTE
    kPalettePaintNet,  // ";" comments and AARRGGBB lines
    kPaletteHex,       // RRGGBB lines
    kPaletteAct,       // 768 bytes of RGB, optionally a big-endian count and transparent index
};

// What the bytes are: by their signature where the format has one, else by
// the extension of `path` (.hex, .act and .txt, in any case); kPaletteNone
// for anything else. `path` may be "-" or any name.
PaletteKind PaletteKindOf(const unsigned char* bytes, size_t size, const char* path);

// Reads a palette file of kind `kind` (not kPaletteNone). On any fault other
// than kInputFine, `*reason` says what is wrong in one line.
InputFault ReadPalette(const unsigned char* bytes, size_t size, PaletteKind kind, PictureData* picture,
                       std::string* reason);

// The kind the extension of `path` names for output: .gpl, .pal (JASC),
// .txt, .hex or .act in any case; kPaletteNone for any other.
PaletteKind PaletteKindOfOutputName(const char* path);

#endif
