// The toplevel's icon, from the images of the class icon.
#include "backend.h"

#include "ico_file.h"

#include <map>

namespace {

void FreePixels(guchar* pixels, gpointer)
{
    delete[] pixels;
}

GdkPixbuf* PixbufOf(const HostIconImage& image)
{
    // The images come from the resource table, which the build made only
    // from an icon file that the reader accepted.
    IcoImage ico{image.width, image.height, image.bitCount,
                 std::vector<uint8_t>(image.data, image.data + image.size)};
    const std::vector<uint8_t> rgba = DecodeIcoImage(ico);
    auto* pixels = new guchar[rgba.size()];
    std::copy(rgba.begin(), rgba.end(), pixels);
    return gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height,
                                    image.width * 4, FreePixels, nullptr);
}

}  // namespace

void GtkSetWindowIcon(GtkWindow* toplevel, const HostIcon& icon)
{
    // Of several images of one size the one with the most colours is shown,
    // as Windows picks it for a display of many colours.
    std::map<int, const HostIconImage*> bySize;
    for (int i = 0; i < icon.count; ++i) {
        const HostIconImage& image = icon.images[i];
        if (image.width <= 0 || image.height <= 0 || !image.data)
            continue;
        const HostIconImage*& best = bySize[image.width * 4096 + image.height];
        if (!best || image.bitCount > best->bitCount)
            best = &image;
    }
    GList* pixbufs = nullptr;
    for (auto it = bySize.rbegin(); it != bySize.rend(); ++it)
        pixbufs = g_list_append(pixbufs, PixbufOf(*it->second));
    gtk_window_set_icon_list(toplevel, pixbufs);
    g_list_free_full(pixbufs, g_object_unref);
}
