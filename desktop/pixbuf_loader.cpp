// The gdk-pixbuf loader module for Pixmora pictures: with it every program
// that reads images through gdk-pixbuf (image viewers, the thumbnailer, and
// so file managers) shows a .s picture.
//
// The module is incremental only: gdk-pixbuf feeds it the file in pieces of
// whatever size it has at hand, and the picture reader takes them as the
// editor's Open takes a file. The picture is handed over only once IEND is
// accepted, since a picture that may still be refused must not be shown.
#include "desktop/picture_pixbuf.h"
#include "files/crc32.h"
#include "files/picture_format.h"

#include <gdk-pixbuf/gdk-pixbuf-io.h>

#include <gmodule.h>

namespace {

struct LoadContext {
    GdkPixbufModuleSizeFunc sizeFunc;
    GdkPixbufModulePreparedFunc preparedFunc;
    GdkPixbufModuleUpdatedFunc updatedFunc;
    gpointer userData;
    PictureReader reader;
    // Whether the finished picture was handed to gdk-pixbuf (or declined by
    // a size of zero), so it happens once however many bytes follow.
    bool delivered;
};

void SetCorrupt(GError** error, const char* message)
{
    g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, message);
}

// The caller's size function may ask for any size; the module makes it
// itself so that the cells keep hard edges, which gdk-pixbuf's own scaling
// would blur.
gboolean Deliver(LoadContext* context, GError** error)
{
    context->delivered = true;
    int width = 16;
    int height = 16;
    if (context->sizeFunc) {
        context->sizeFunc(&width, &height, context->userData);
        // A size of zero means the caller wanted only the size and is done.
        if (width <= 0 || height <= 0)
            return TRUE;
    }
    GdkPixbuf* pixbuf = NewPicturePixbuf(&context->reader.picture, width, height);
    if (!pixbuf) {
        g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                            "Not enough memory to show the Pixmora picture");
        return FALSE;
    }
    if (context->preparedFunc)
        context->preparedFunc(pixbuf, nullptr, context->userData);
    if (context->updatedFunc)
        context->updatedFunc(pixbuf, 0, 0, width, height, context->userData);
    g_object_unref(pixbuf);
    return TRUE;
}

gpointer BeginLoad(GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
                   GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError**)
{
    LoadContext* context = g_new0(LoadContext, 1);
    context->sizeFunc = sizeFunc;
    context->preparedFunc = preparedFunc;
    context->updatedFunc = updatedFunc;
    context->userData = userData;
    PictureReaderStart(&context->reader);
    return context;
}

gboolean LoadIncrement(gpointer data, const guchar* bytes, guint size, GError** error)
{
    LoadContext* context = static_cast<LoadContext*>(data);
    // Bytes after IEND are not part of the picture, as in the editor.
    if (context->reader.status == kPictureComplete)
        return TRUE;
    if (PictureReaderFeed(&context->reader, bytes, size, nullptr) == kPictureRefused) {
        SetCorrupt(error, "Not a Pixmora picture, or a damaged one");
        return FALSE;
    }
    if (context->reader.status == kPictureComplete && !context->delivered)
        return Deliver(context, error);
    return TRUE;
}

gboolean StopLoad(gpointer data, GError** error)
{
    LoadContext* context = static_cast<LoadContext*>(data);
    const PictureReadStatus status = context->reader.status;
    g_free(context);
    if (status == kPictureComplete)
        return TRUE;
    SetCorrupt(error, status == kPictureNeedMore ? "The Pixmora picture ends too early"
                                                 : "Not a Pixmora picture, or a damaged one");
    return FALSE;
}

}  // namespace

extern "C" {

// gdk-pixbuf calls this once, when it loads the module, before any load
// and under its own lock. The format says it is thread-safe, so loads then
// run side by side in any threads: the CRC table that the first check of a
// chunk would build lazily is built here, once.
G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module)
{
    if (!g_crcTableReady)
        BuildCrcTable();
    module->begin_load = BeginLoad;
    module->stop_load = StopLoad;
    module->load_increment = LoadIncrement;
}

// The file is known by its eight signature bytes only. No extension is
// named: file choosers would otherwise offer every assembly source (.s) as
// an image.
G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info)
{
    static GdkPixbufModulePattern signature[] = {
        {const_cast<gchar*>("PXMA\r\n\x1a\n"), nullptr, 100},
        {nullptr, nullptr, 0},
    };
    static const gchar* mimeTypes[] = {"image/x-pixmora", nullptr};
    static const gchar* extensions[] = {nullptr};

    info->name = const_cast<gchar*>("pixmora");
    info->signature = signature;
    info->description = const_cast<gchar*>("Pixmora picture");
    info->mime_types = const_cast<gchar**>(mimeTypes);
    info->extensions = const_cast<gchar**>(extensions);
    info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
    info->license = const_cast<gchar*>("Other");
}

}
