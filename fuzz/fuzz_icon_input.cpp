// Hands arbitrary bytes to the converter's icon reader, as the converter
// hands it a file that starts as an icon does. It must never crash or read
// out of bounds, whatever the directory and the images claim; whatever it
// accepts is a picture whose every cell lies within a palette of 1 to 256
// entries, and the icon the converter writes of it reads back as a picture
// whose every cell shows the same colour.
#include "convert/icon_input.h"
#include "convert/icon_output.h"
#include "fuzz/accepted_picture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!IsIconFile(data, size))
        return 0;
    PictureData picture;
    std::string reason;
    const InputFault fault = ReadIconPicture(data, size, &picture, &reason);
    if (reason.find('\n') != std::string::npos)
        std::abort();
    if (fault != kInputFine)
        return 0;
    AbortUnlessCellsLieInThePalette(picture);

    std::vector<unsigned char> icon;
    if (!EncodeIcon(&picture, &icon))
        std::abort();
    PictureData again;
    if (!IsIconFile(icon.data(), icon.size()) || ReadIconPicture(icon.data(), icon.size(), &again, &reason) != kInputFine)
        std::abort();
    for (int cell = 0; cell < 256; ++cell) {
        unsigned char before[3], after[3];
        PictureCellColour(&picture, cell, before);
        PictureCellColour(&again, cell, after);
        if (std::memcmp(before, after, 3) != 0)
            std::abort();
    }
    return 0;
}
