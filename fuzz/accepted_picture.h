// What every reader of the converter promises of a picture it accepts: a
// palette of 1 to 256 entries and every cell an index within it. A target
// aborts where that does not hold, so libFuzzer keeps the input.
#ifndef PIXMORA_FUZZ_ACCEPTED_PICTURE_H
#define PIXMORA_FUZZ_ACCEPTED_PICTURE_H

#include "files/picture_format.h"

#include <cstdlib>

inline void AbortUnlessCellsLieInThePalette(const PictureData& picture)
{
    if (picture.paletteCount < 1 || picture.paletteCount > 256)
        std::abort();
    for (int cell = 0; cell < 256; ++cell) {
        if (picture.cells[cell] >= picture.paletteCount)
            std::abort();
    }
}

#endif
