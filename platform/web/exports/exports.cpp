// The page's pictures as other programs' files, beside the window
// (exports.js): a small module of its own, loaded only when the user asks,
// built from the converter's palette readers and its PNG and icon layouts,
// so that the page's files follow the converter's rules. The browser
// compresses a PNG's image data (CompressionStream), which the module
// frames into the file; nothing here needs a library.
//
// Each call leaves its result, a file's bytes or a refusal's one line, in
// one buffer the page reads through pixmora_exports_result() and
// pixmora_exports_result_size() until the next call.
#include "convert/icon_layout.h"
#include "convert/palette_input.h"
#include "convert/png_layout.h"
#include "files/picture_format.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> g_result;
// The picture the last pixmora_exports_png_scanlines read, and its image.
PictureData g_picture;
PngImage g_image;

void SetResult(const std::vector<unsigned char>& bytes)
{
    g_result = bytes;
}

void SetReason(const std::string& reason)
{
    g_result.assign(reason.begin(), reason.end());
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const unsigned char* pixmora_exports_result()
{
    return g_result.data();
}

EMSCRIPTEN_KEEPALIVE size_t pixmora_exports_result_size()
{
    return g_result.size();
}

// Reads the picture file `bytes` and lays out its PNG, each cell a `scale`
// block, indexed or RGBA; the result is the image data the browser is to
// compress. 0 when the file is no whole picture or the scale is out of range.
EMSCRIPTEN_KEEPALIVE int pixmora_exports_png_scanlines(const unsigned char* bytes, size_t size, int scale, int rgba)
{
    g_result.clear();
    PictureReader reader;
    PictureReaderStart(&reader);
    if (PictureReaderFeed(&reader, bytes, size, nullptr) != kPictureComplete)
        return 0;
    g_picture = reader.picture;
    if (!LayOutPng(&g_picture, rgba != 0, scale, &g_image))
        return 0;
    SetResult(PngScanlines(g_image));
    return 1;
}

// The PNG file around `zlib`, the compressed image data of the last
// scanlines.
EMSCRIPTEN_KEEPALIVE void pixmora_exports_png_file(const unsigned char* zlib, size_t size)
{
    SetResult(PngFileAround(g_image, zlib, size));
}

// The icon of the last picture read, around `png`, its RGBA PNG of scale
// kIconPngScale.
EMSCRIPTEN_KEEPALIVE void pixmora_exports_icon_file(const unsigned char* png, size_t size)
{
    SetResult(IconFileAround(&g_picture, std::vector<unsigned char>(png, png + size)));
}

EMSCRIPTEN_KEEPALIVE int pixmora_exports_icon_scale()
{
    return kIconPngScale;
}

// The longest palette file taken, as the converter's: the page hands at
// most one byte more, so that a longer one is refused unread.
EMSCRIPTEN_KEEPALIVE size_t pixmora_exports_palette_limit()
{
    return kMaxOtherInputBytes;
}

// The palette file `bytes`, named `name` (its extension decides where its
// content does not), as a picture file of its colours; 0 with the reason,
// in the converter's words, as the result when it is refused.
EMSCRIPTEN_KEEPALIVE int pixmora_exports_palette_picture(const unsigned char* bytes, size_t size, const char* name)
{
    g_result.clear();
    if (size > kMaxOtherInputBytes) {
        SetReason(std::string(InputFaultText(kInputDamaged)) + ": larger than " + std::to_string(kMaxOtherInputBytes) +
                  " bytes");
        return 0;
    }
    const PaletteKind kind = PaletteKindOf(bytes, size, name);
    if (kind == kPaletteNone) {
        SetReason("not a palette file: GIMP (.gpl), JASC or RIFF (.pal), Paint.NET (.txt), .hex or .act");
        return 0;
    }
    PictureData picture;
    std::string reason;
    const InputFault fault = ReadPalette(bytes, size, kind, &picture, &reason);
    if (fault != kInputFine) {
        SetReason(reason.empty() ? std::string(InputFaultText(fault)) : std::string(InputFaultText(fault)) + ": " + reason);
        return 0;
    }
    unsigned char file[kMaxPictureFileSize];
    const size_t fileSize = EncodePicture(picture.palette, picture.paletteCount, picture.cells, file);
    SetResult(std::vector<unsigned char>(file, file + fileSize));
    return 1;
}

}  // extern "C"
