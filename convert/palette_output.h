// A picture's palette, its entries in order, as a palette file of another
// program, on the rules of the manual (convert/pixmora-convert.1.in). Each
// format is written the way the readers of the programs that use it all
// take it: a GIMP palette with its Name: and Columns: lines and colour lines
// of at least 9 characters, JASC with CRLF line ends, Paint.NET in upper
// case, and an .act file of 772 bytes.
#ifndef PIXMORA_CONVERT_PALETTE_OUTPUT_H
#define PIXMORA_CONVERT_PALETTE_OUTPUT_H

#include "convert/palette_input.h"

#include <string>
#include <vector>

// The file of `kind` (not kPaletteNone or kPaletteRiff) holding the
// picture's palette entries, their top bytes dropped; `name` is the
// palette's name where the format has one. False when the picture has no
// entries, since no reader takes an empty palette.
bool EncodePalette(const PictureData* picture, PaletteKind kind, const std::string& name,
                   std::vector<unsigned char>* file);

// The name a palette written to `path` carries: the file's name without its
// folder and extension, each control character a space.
std::string PaletteNameOf(const char* path);

#endif
