// Hands arbitrary bytes to the converter's palette readers, as a file of no
// extension and as .hex, .act and .txt files, the names by which the
// formats without a signature are known. They must never crash or read out
// of bounds; whatever they accept is a palette of 1 to 256 opaque colours
// with every cell 0, which comes back the same when written in every format
// the converter writes and read again.
#include "convert/palette_input.h"
#include "convert/palette_output.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const kNames[] = {"palette", "palette.hex", "palette.act", "palette.txt"};

const struct {
    PaletteKind kind;
    const char* name;
} kWritten[] = {{kPaletteGimp, "out.gpl"}, {kPaletteJasc, "out.pal"}, {kPalettePaintNet, "out.txt"},
                {kPaletteHex, "out.hex"}, {kPaletteAct, "out.act"}};

void CheckAccepted(const PictureData& picture)
{
    if (picture.paletteCount < 1 || picture.paletteCount > 256)
        std::abort();
    for (int i = 0; i < picture.paletteCount; ++i) {
        if (picture.palette[4 * i + 3] != 0)
            std::abort();
    }
    for (int cell = 0; cell < 256; ++cell) {
        if (picture.cells[cell] != 0)
            std::abort();
    }
}

void CheckWrittenReadsBack(const PictureData& picture)
{
    for (const auto& written : kWritten) {
        std::vector<unsigned char> file;
        if (!EncodePalette(&picture, written.kind, "fuzz", &file))
            std::abort();
        // Colours of an .act file may spell another format's signature, which
        // then decides, as for any file.
        const PaletteKind kind = PaletteKindOf(file.data(), file.size(), written.name);
        if (kind != written.kind) {
            if (written.kind == kPaletteAct)
                continue;
            std::abort();
        }
        PictureData again;
        std::string reason;
        if (ReadPalette(file.data(), file.size(), kind, &again, &reason) != kInputFine)
            std::abort();
        if (again.paletteCount != picture.paletteCount
            || std::memcmp(again.palette, picture.palette, size_t(4 * picture.paletteCount)) != 0)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PaletteKind tried[4];
    int triedCount = 0;
    for (const char* name : kNames) {
        const PaletteKind kind = PaletteKindOf(data, size, name);
        if (kind == kPaletteNone || std::find(tried, tried + triedCount, kind) != tried + triedCount)
            continue;
        tried[triedCount++] = kind;
        PictureData picture;
        std::string reason;
        const InputFault fault = ReadPalette(data, size, kind, &picture, &reason);
        if (reason.find('\n') != std::string::npos)
            std::abort();
        if (fault != kInputFine)
            continue;
        CheckAccepted(picture);
        CheckWrittenReadsBack(picture);
    }
    return 0;
}
