#include "convert/palette_output.h"

#include <cstdio>
#include <cstring>

namespace {

void Append(std::vector<unsigned char>* file, const char* text)
{
    file->insert(file->end(), text, text + std::strlen(text));
}

void AppendLine(std::vector<unsigned char>* file, const std::string& text, const char* lineEnd)
{
    Append(file, text.c_str());
    Append(file, lineEnd);
}

std::string Formatted(const char* format, int a, int b, int c, int d = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

void EncodeGimp(const PictureData* picture, const std::string& name, std::vector<unsigned char>* file)
{
    // One reader requires Columns: on the third line, and another skips a
    // colour line shorter than 9 characters, so the numbers are
    // right-aligned in three columns of three.
    AppendLine(file, "GIMP Palette", "\n");
    AppendLine(file, "Name: " + name, "\n");
    AppendLine(file, "Columns: 16", "\n");
    AppendLine(file, "#", "\n");
    for (int i = 0; i < picture->paletteCount; ++i) {
        const unsigned char* rgb = &picture->palette[4 * i];
        AppendLine(file, Formatted("%3d %3d %3d\tIndex %d", rgb[0], rgb[1], rgb[2], i), "\n");
    }
}

void EncodeJasc(const PictureData* picture, std::vector<unsigned char>* file)
{
    AppendLine(file, "JASC-PAL", "\r\n");
    AppendLine(file, "0100", "\r\n");
    AppendLine(file, std::to_string(picture->paletteCount), "\r\n");
    for (int i = 0; i < picture->paletteCount; ++i) {
        const unsigned char* rgb = &picture->palette[4 * i];
        AppendLine(file, Formatted("%d %d %d", rgb[0], rgb[1], rgb[2]), "\r\n");
    }
}

void EncodePaintNet(const PictureData* picture, const std::string& name, std::vector<unsigned char>* file)
{
    // Upper case: one reader takes no other.
    AppendLine(file, "; paint.net Palette File", "\r\n");
    AppendLine(file, "; Palette: " + name, "\r\n");
    AppendLine(file, "; Colors: " + std::to_string(picture->paletteCount), "\r\n");
    for (int i = 0; i < picture->paletteCount; ++i) {
        const unsigned char* rgb = &picture->palette[4 * i];
        AppendLine(file, Formatted("FF%02X%02X%02X", rgb[0], rgb[1], rgb[2]), "\r\n");
    }
}

void EncodeHex(const PictureData* picture, std::vector<unsigned char>* file)
{
    for (int i = 0; i < picture->paletteCount; ++i) {
        const unsigned char* rgb = &picture->palette[4 * i];
        AppendLine(file, Formatted("%02x%02x%02x", rgb[0], rgb[1], rgb[2]), "\n");
    }
}

// The 772-byte form: readers that know only 768 bytes read the colours
// and stop, and those that read the trailer learn the count and that no
// entry is transparent.
void EncodeAct(const PictureData* picture, std::vector<unsigned char>* file)
{
    file->assign(772, 0);
    for (int i = 0; i < picture->paletteCount; ++i)
        std::memcpy(file->data() + 3 * i, &picture->palette[4 * i], 3);
    (*file)[768] = static_cast<unsigned char>(picture->paletteCount >> 8);
    (*file)[769] = static_cast<unsigned char>(picture->paletteCount);
    (*file)[770] = 0xFF;
    (*file)[771] = 0xFF;
}

}  // namespace

bool EncodePalette(const PictureData* picture, PaletteKind kind, const std::string& name,
                   std::vector<unsigned char>* file)
{
    file->clear();
    if (picture->paletteCount < 1 || picture->paletteCount > kMaxPaletteEntries)
        return false;
    switch (kind) {
    case kPaletteGimp:
        EncodeGimp(picture, name, file);
        return true;
    case kPaletteJasc:
        EncodeJasc(picture, file);
        return true;
    case kPalettePaintNet:
        EncodePaintNet(picture, name, file);
        return true;
    case kPaletteHex:
        EncodeHex(picture, file);
        return true;
    case kPaletteAct:
        EncodeAct(picture, file);
        return true;
    case kPaletteRiff:
    case kPaletteNone:
        break;
    }
    return false;
}

std::string PaletteNameOf(const char* path)
{
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    std::string text(name, dot && dot != name ? size_t(dot - name) : std::strlen(name));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return text;
}
