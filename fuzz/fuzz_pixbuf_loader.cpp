// The gdk-pixbuf loader module's incremental path under libFuzzer: the
// module's own vtable, as gdk-pixbuf calls it, fed the input in pieces whose
// sizes come from the input itself, at a size the input asks for.
//
// Checked beyond the sanitizers: the module hands over a pixbuf exactly when
// the picture reader fed the whole input completes, once, at the size asked
// for, opaque RGB, with each pixel the colour of its cell (black beyond the
// palette).
#include "desktop/picture_pixbuf.h"
#include "files/picture_format.h"

#include <gdk-pixbuf/gdk-pixbuf-io.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" void fill_vtable(GdkPixbufModule* module);

namespace {

struct Outcome {
    int width;
    int height;
    int prepared;
    int updated;
    GdkPixbuf* pixbuf;
};

// The size every load asks for, taken from the input's last byte: the
// natural size, a thumbnail, a size of zero (only asking), or an uneven one.
void AskSize(int* width, int* height, gpointer data)
{
    Outcome* outcome = static_cast<Outcome*>(data);
    if (*width != 16 || *height != 16)
        abort();
    *width = outcome->width;
    *height = outcome->height;
}

void Prepared(GdkPixbuf* pixbuf, GdkPixbufAnimation* animation, gpointer data)
{
    Outcome* outcome = static_cast<Outcome*>(data);
    if (animation || outcome->pixbuf)
        abort();
    outcome->prepared++;
    outcome->pixbuf = GDK_PIXBUF(g_object_ref(pixbuf));
}

void Updated(GdkPixbuf* pixbuf, int x, int y, int width, int height, gpointer data)
{
    Outcome* outcome = static_cast<Outcome*>(data);
    if (pixbuf != outcome->pixbuf || x != 0 || y != 0 || width != outcome->width || height != outcome->height)
        abort();
    outcome->updated++;
}

// Pieces of 1 to 64 bytes, from a generator seeded by the input.
uint32_t NextPiece(uint32_t* state)
{
    *state = *state * 1103515245u + 12345u;
    return 1 + (*state >> 16) % 64;
}

void CheckPixels(const Outcome& outcome, const PictureData& picture)
{
    GdkPixbuf* pixbuf = outcome.pixbuf;
    if (gdk_pixbuf_get_width(pixbuf) != outcome.width || gdk_pixbuf_get_height(pixbuf) != outcome.height
        || gdk_pixbuf_get_has_alpha(pixbuf) || gdk_pixbuf_get_n_channels(pixbuf) != 3)
        abort();
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < outcome.height; ++y) {
        for (int x = 0; x < outcome.width; ++x) {
            const int index = picture.cells[16 * (y * 16 / outcome.height) + x * 16 / outcome.width];
            static const unsigned char black[3] = {0, 0, 0};
            const unsigned char* colour = index < picture.paletteCount ? &picture.palette[4 * index] : black;
            if (std::memcmp(pixels + y * stride + 3 * x, colour, 3) != 0)
                abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GdkPixbufModule module;
    if (!module.begin_load)
        fill_vtable(&module);

    static const int sizes[][2] = {{16, 16}, {128, 128}, {0, 0}, {7, 33}, {1, 1}, {48, 16}};
    const int* asked = sizes[size ? data[size - 1] % 6 : 0];
    Outcome outcome = {asked[0], asked[1], 0, 0, nullptr};

    GError* error = nullptr;
    gpointer context = module.begin_load(AskSize, Prepared, Updated, &outcome, &error);
    if (!context)
        abort();
    uint32_t state = uint32_t(size);
    for (size_t i = 0; i < size && i < 8; ++i)
        state = state * 31 + data[i];
    bool fed = true;
    for (size_t at = 0; fed && at < size;) {
        size_t piece = NextPiece(&state);
        if (piece > size - at)
            piece = size - at;
        fed = module.load_increment(context, data + at, guint(piece), &error);
        at += piece;
    }
    if (!fed && (!error || error->domain != GDK_PIXBUF_ERROR || error->code != GDK_PIXBUF_ERROR_CORRUPT_IMAGE))
        abort();
    g_clear_error(&error);
    const bool stopped = module.stop_load(context, fed ? &error : nullptr);
    g_clear_error(&error);

    PictureReader whole;
    PictureReaderStart(&whole);
    const bool complete = PictureReaderFeed(&whole, data, size, nullptr) == kPictureComplete;
    if (complete != (fed && stopped))
        abort();
    const bool shown = complete && outcome.width > 0;
    if (outcome.prepared != (shown ? 1 : 0) || outcome.updated != outcome.prepared)
        abort();
    if (outcome.pixbuf) {
        CheckPixels(outcome, whole.picture);
        g_object_unref(outcome.pixbuf);
    }
    return 0;
}
