// The desktop's side of a picture: exporting it as PNG, and gdk-pixbuf
// loading it through the loader module as image viewers and thumbnailers
// do, at the natural size and at a 128-pixel thumbnail. Both are far below
// what a person notices; these guard against a regression such as a scaled
// copy per row or a reader that re-reads its input.
#include "convert/png_output.h"
#include "files/picture_format.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <vector>

namespace {

// A picture with every palette entry in use.
std::vector<unsigned char> FullPictureFile()
{
    unsigned char palette[4 * 256];
    unsigned char cells[256];
    for (int i = 0; i < 256; ++i) {
        palette[4 * i] = static_cast<unsigned char>(i);
        palette[4 * i + 1] = static_cast<unsigned char>(255 - i);
        palette[4 * i + 2] = static_cast<unsigned char>(i * 7);
        palette[4 * i + 3] = 0;
        cells[i] = static_cast<unsigned char>(i);
    }
    std::vector<unsigned char> file(kMaxPictureFileSize);
    file.resize(EncodePicture(palette, 256, cells, file.data()));
    return file;
}

// The picture file read and written as an indexed PNG, scaled by the
// argument, as pixmora-convert does between reading and writing its files.
void BM_ConvertToPng(benchmark::State& state)
{
    const std::vector<unsigned char> file = FullPictureFile();
    std::vector<unsigned char> png;
    for (auto _ : state) {
        PictureReader reader;
        PictureReaderStart(&reader);
        PictureReaderFeed(&reader, file.data(), file.size(), nullptr);
        if (reader.status != kPictureComplete || !EncodePng(&reader.picture, int(state.range(0)), &png)) {
            state.SkipWithError("the conversion failed");
            return;
        }
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(BM_ConvertToPng)->Arg(1)->Arg(8);

void AskSize(GdkPixbufLoader* loader, int, int, gpointer size)
{
    const int side = *static_cast<int*>(size);
    gdk_pixbuf_loader_set_size(loader, side, side);
}

// The module as gdk-pixbuf drives it: a loader for the type, the file
// written in one piece, the pixbuf made at the side given as the argument.
void BM_PixbufLoad(benchmark::State& state)
{
    // The module and the file type of the build folder, unless the caller
    // names others.
    setenv("GDK_PIXBUF_MODULE_FILE", PIXMORA_PIXBUF_CACHE, 0);
    setenv("XDG_DATA_DIRS", PIXMORA_MIME_DATA, 0);
    const std::vector<unsigned char> file = FullPictureFile();
    int side = int(state.range(0));
    for (auto _ : state) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type("image/x-pixmora", nullptr);
        if (!loader) {
            state.SkipWithError("no loader for image/x-pixmora: is the module built?");
            return;
        }
        g_signal_connect(loader, "size-prepared", G_CALLBACK(AskSize), &side);
        const bool loaded = gdk_pixbuf_loader_write(loader, file.data(), file.size(), nullptr)
            && gdk_pixbuf_loader_close(loader, nullptr) && gdk_pixbuf_loader_get_pixbuf(loader);
        g_object_unref(loader);
        if (!loaded) {
            state.SkipWithError("the picture did not load");
            return;
        }
    }
}
BENCHMARK(BM_PixbufLoad)->Arg(16)->Arg(128);

}  // namespace
