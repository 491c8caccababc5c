#include "convert/icon_output.h"

#include "convert/icon_layout.h"
#include "convert/png_output.h"

bool EncodeIcon(const PictureData* picture, std::vector<unsigned char>* file)
{
    std::vector<unsigned char> png;
    if (!EncodeRgbaPng(picture, kIconPngScale, &png))
        return false;
    *file = IconFileAround(picture, png);
    return true;
}
