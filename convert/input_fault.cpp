#include "convert/picture_input.h"

// Apart from the readers, so that the web page, which reads only palette
// files, says what is wrong in the converter's words.
const char* InputFaultText(InputFault fault)
{
    switch (fault) {
    case kInputRead:
        return "cannot read";
    case kInputNotAPicture:
        return "not a Pixmora picture, a PNG file, an icon or a palette file";
    case kInputDamaged:
        return "damaged";
    case kInputWrongSize:
        return "wrong size: a picture is 16 by 16 pixels";
    case kInputNotOpaque:
        return "a pixel is not fully opaque";
    case kInputTooManyColours:
        return "too many colours";
    case kInputNoColours:
        return "no colours";
    case kInputTranslucent:
        return "a colour is translucent, and a picture has no transparency";
    case kInputNotInPalette:
        return "a pixel's colour is not in the palette";
    case kInputFine:
        break;
    }
    return "";
}
