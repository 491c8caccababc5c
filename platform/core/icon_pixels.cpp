// A resource icon's images for a backend: the sizes there are, and one
// image decoded to pixels.
#include "resources.h"

#include "ico_file.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Usable(const ResourceIconImage& image)
{
    return image.width > 0 && image.height > 0 && image.data;
}

}  // namespace

std::vector<int> CoreIconSizes(const HostIcon* icon)
{
    std::vector<int> sizes;
    for (int i = 0; icon && i < icon->count; ++i) {
        if (Usable(icon->images[i]) && std::find(sizes.begin(), sizes.end(), icon->images[i].width) == sizes.end())
            sizes.push_back(icon->images[i].width);
    }
    std::sort(sizes.begin(), sizes.end(), [](int a, int b) { return a > b; });
    return sizes;
}

// Of several images of one size the one with the most colours is taken, as
// Windows picks an icon for a display of many colours.
HostIconPixels CoreIconPixels(const HostIcon* icon, int size)
{
    const ResourceIconImage* best = nullptr;
    for (int i = 0; icon && i < icon->count; ++i) {
        const ResourceIconImage& image = icon->images[i];
        if (!Usable(image))
            continue;
        if (!best) {
            best = &image;
            continue;
        }
        const int distance = std::abs(image.width - size);
        const int bestDistance = std::abs(best->width - size);
        if (distance < bestDistance || (distance == bestDistance && image.bitCount > best->bitCount))
            best = &image;
    }
    if (!best)
        return HostIconPixels{};
    // The images come from the resource table, which the build made only
    // from an icon file that the reader accepted.
    const IcoImage ico{best->width, best->height, best->bitCount,
                       std::vector<uint8_t>(best->data, best->data + best->size)};
    return HostIconPixels{best->width, best->height, DecodeIcoImage(ico)};
}
