// The caption's icon, from the images of the class icon.
#include "web.h"

#include "ico_file.h"

#include <cstdlib>

// The caption shows 16 by 16 pixels: the image nearest that size, and of
// several of one size the one with the most colours, as Windows picks a small
// icon for a display of many colours.
void WebSetWindowIcon(HWND window, const HostIcon& icon)
{
    const HostIconImage* best = nullptr;
    for (int i = 0; i < icon.count; ++i) {
        const HostIconImage& image = icon.images[i];
        if (image.width <= 0 || image.height <= 0 || !image.data)
            continue;
        if (!best) {
            best = &image;
            continue;
        }
        const int distance = std::abs(image.width - 16);
        const int bestDistance = std::abs(best->width - 16);
        if (distance < bestDistance || (distance == bestDistance && image.bitCount > best->bitCount))
            best = &image;
    }
    if (!best)
        return;
    // The images come from the resource table, which the build made only
    // from an icon file that the reader accepted.
    const IcoImage ico{best->width, best->height, best->bitCount,
                       std::vector<uint8_t>(best->data, best->data + best->size)};
    const std::vector<uint8_t> rgba = DecodeIcoImage(ico);
    pixmora_web_set_icon(WebWindowNumber(window), rgba.data(), best->width, best->height);
}
