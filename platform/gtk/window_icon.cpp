// The toplevel's icon, from the images core decodes of the class icon.
#include "backend.h"

#include <algorithm>

namespace {

void FreePixels(guchar* pixels, gpointer)
{
    delete[] pixels;
}

GdkPixbuf* PixbufOf(const HostIconPixels& image)
{
    auto* pixels = new guchar[image.rgba.size()];
    std::copy(image.rgba.begin(), image.rgba.end(), pixels);
    return gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height,
                                    image.width * 4, FreePixels, nullptr);
}

}  // namespace

void GtkSetWindowIcon(GtkWindow* toplevel, const HostIcon* icon)
{
    GList* pixbufs = nullptr;
    for (int size : CoreIconSizes(icon)) {
        const HostIconPixels image = CoreIconPixels(icon, size);
        if (image.width > 0 && image.height > 0)
            pixbufs = g_list_append(pixbufs, PixbufOf(image));
    }
    if (!pixbufs)
        return;
    gtk_window_set_icon_list(toplevel, pixbufs);
    g_list_free_full(pixbufs, g_object_unref);
}
