#include "convert/palette_input.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace {

// The lines of a text file: LF ends a line, a CR before it is dropped, and
// a UTF-8 byte order mark before the first is skipped, as editors on
// Windows write one.
struct Lines {
    const unsigned char* at;
    const unsigned char* end;
    int number;  // of the line last taken, from 1
};

Lines StartLines(const unsigned char* bytes, size_t size)
{
    Lines lines = {bytes, bytes + size, 0};
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        lines.at += 3;
    return lines;
}

// The next line, without its end and without the blanks around it.
bool NextLine(Lines* lines, const unsigned char** begin, const unsigned char** end)
{
    if (lines->at >= lines->end)
        return false;
    const unsigned char* stop = static_cast<const unsigned char*>(std::memchr(lines->at, '\n', size_t(lines->end - lines->at)));
    const unsigned char* lineEnd = stop ? stop : lines->end;
    const unsigned char* b = lines->at;
    const unsigned char* e = lineEnd;
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r'))
        --e;
    *begin = b;
    *end = e;
    lines->at = stop ? stop + 1 : lines->end;
    ++lines->number;
    return true;
}

bool StartsWith(const unsigned char* begin, const unsigned char* end, const char* text)
{
    const size_t length = std::strlen(text);
    return size_t(end - begin) >= length && std::memcmp(begin, text, length) == 0;
}

bool StartsWithAnyCase(const unsigned char* begin, const unsigned char* end, const char* text)
{
    const size_t length = std::strlen(text);
    return size_t(end - begin) >= length && strncasecmp(reinterpret_cast<const char*>(begin), text, length) == 0;
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t';
}

// A decimal number from 0 to 255 at `*at`, which moves past it.
bool TakeByte(const unsigned char** at, const unsigned char* end, unsigned char* value)
{
    unsigned number = 0;
    const unsigned char* p = *at;
    while (p < end && *p >= '0' && *p <= '9') {
        number = number * 10 + unsigned(*p - '0');
        if (number > 255)
            return false;
        ++p;
    }
    if (p == *at)
        return false;
    *at = p;
    *value = static_cast<unsigned char>(number);
    return true;
}

// Three decimal numbers separated by blanks; after them the line ends, or,
// where `nameMayFollow`, a blank and anything (the colour's name).
bool TakeDecimalColour(const unsigned char* begin, const unsigned char* end, bool nameMayFollow, unsigned char rgb[3])
{
    const unsigned char* at = begin;
    for (int channel = 0; channel < 3; ++channel) {
        if (channel > 0) {
            if (at == end || !IsBlank(*at))
                return false;
            while (at < end && IsBlank(*at))
                ++at;
        }
        if (!TakeByte(&at, end, &rgb[channel]))
            return false;
    }
    return at == end || (nameMayFollow && IsBlank(*at));
}

int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly 2 * `count` hex digits of either case.
bool TakeHexBytes(const unsigned char* begin, const unsigned char* end, int count, unsigned char* bytes)
{
    if (end - begin != 2 * count)
        return false;
    for (int i = 0; i < count; ++i) {
        const int high = HexDigit(begin[2 * i]), low = HexDigit(begin[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

// The colours as they are found, counted beyond 256 so that the refusal
// can say how many there are.
struct Collector {
    PictureData* picture;
    int count;
};

void Collect(Collector* collector, const unsigned char rgb[3])
{
    if (collector->count < kMaxPaletteEntries)
        std::memcpy(&collector->picture->palette[4 * collector->count], rgb, 3);
    ++collector->count;
}

InputFault Finish(Collector* collector, std::string* reason)
{
    if (collector->count == 0) {
        *reason = "a picture needs at least one";
        return kInputNoColours;
    }
    if (collector->count > kMaxPaletteEntries) {
        *reason = std::to_string(collector->count) + " colours, and a picture holds at most 256";
        return kInputTooManyColours;
    }
    collector->picture->paletteCount = collector->count;
    return kInputFine;
}

InputFault LineFault(const Lines& lines, const char* what, std::string* reason)
{
    *reason = "line " + std::to_string(lines.number) + " " + what;
    return kInputDamaged;
}

InputFault ReadGimp(const unsigned char* bytes, size_t size, Collector* collector, std::string* reason)
{
    Lines lines = StartLines(bytes, size);
    const unsigned char *begin, *end;
    NextLine(&lines, &begin, &end);  // "GIMP Palette", as PaletteKindOf found
    while (NextLine(&lines, &begin, &end)) {
        if (begin == end || *begin == '#' || StartsWith(begin, end, "Name:") || StartsWith(begin, end, "Columns:"))
            continue;
        unsigned char rgb[3];
        if (!TakeDecimalColour(begin, end, true, rgb))
            return LineFault(lines, "is not a colour: three numbers from 0 to 255 and a name", reason);
        Collect(collector, rgb);
    }
    return Finish(collector, reason);
}

InputFault ReadJasc(const unsigned char* bytes, size_t size, Collector* collector, std::string* reason)
{
    Lines lines = StartLines(bytes, size);
    const unsigned char *begin, *end;
    NextLine(&lines, &begin, &end);  // "JASC-PAL"
    if (!NextLine(&lines, &begin, &end) || end - begin != 4 || std::memcmp(begin, "0100", 4) != 0)
        return LineFault(lines, "is not the version 0100", reason);
    unsigned count = 0;
    if (!NextLine(&lines, &begin, &end) || begin == end || end - begin > 6)
        return LineFault(lines, "is not the number of colours", reason);
    for (const unsigned char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return LineFault(lines, "is not the number of colours", reason);
        count = count * 10 + unsigned(*p - '0');
    }
    if (count > unsigned(kMaxPaletteEntries)) {
        *reason = std::to_string(count) + " colours, and a picture holds at most 256";
        return kInputTooManyColours;
    }
    for (unsigned i = 0; i < count; ++i) {
        unsigned char rgb[3];
        if (!NextLine(&lines, &begin, &end)) {
            *reason = "the file ends before its " + std::to_string(count) + " colours";
            return kInputDamaged;
        }
        if (!TakeDecimalColour(begin, end, false, rgb))
            return LineFault(lines, "is not a colour: three numbers from 0 to 255", reason);
        Collect(collector, rgb);
    }
    while (NextLine(&lines, &begin, &end)) {
        if (begin != end)
            return LineFault(lines, "is a colour more than the count says", reason);
    }
    return Finish(collector, reason);
}

uint32_t LittleEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A RIFF form "PAL " whose "data" chunk is a LOGPALETTE: version 0x0300,
// the count, then four bytes an entry (red, green, blue, flags).
InputFault ReadRiff(const unsigned char* bytes, size_t size, Collector* collector, std::string* reason)
{
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t length = LittleEndian32(bytes + at + 4);
        if (length > size - at - 8) {
            *reason = "a chunk runs past the end of the file";
            return kInputDamaged;
        }
        if (std::memcmp(bytes + at, "data", 4) == 0) {
            const unsigned char* data = bytes + at + 8;
            if (length < 4) {
                *reason = "the data chunk is too short for a palette";
                return kInputDamaged;
            }
            const unsigned count = unsigned(data[2]) | unsigned(data[3]) << 8;
            if (4 + 4 * size_t(count) > length) {
                *reason = "the data chunk is too short for its " + std::to_string(count) + " colours";
                return kInputDamaged;
            }
            for (unsigned i = 0; i < count; ++i)
                Collect(collector, data + 4 + 4 * i);
            return Finish(collector, reason);
        }
        at += 8 + size_t(length) + (length & 1);
    }
    *reason = "no data chunk";
    return kInputDamaged;
}

InputFault ReadPaintNet(const unsigned char* bytes, size_t size, Collector* collector, std::string* reason)
{
    Lines lines = StartLines(bytes, size);
    const unsigned char *begin, *end;
    while (NextLine(&lines, &begin, &end)) {
        if (begin == end || *begin == ';')
            continue;
        unsigned char argb[4];
        if (!TakeHexBytes(begin, end, 4, argb))
            return LineFault(lines, "is not a colour: eight hex digits AARRGGBB", reason);
        if (argb[0] != 0xFF) {
            char text[64];
            std::snprintf(text, sizeof text, "line %d, %02X%02X%02X%02X: alpha below FF", lines.number, argb[0], argb[1],
                          argb[2], argb[3]);
            *reason = text;
            return kInputTranslucent;
        }
        Collect(collector, argb + 1);
    }
    return Finish(collector, reason);
}

InputFault ReadHex(const unsigned char* bytes, size_t size, Collector* collector, std::string* reason)
{
    Lines lines = StartLines(bytes, size);
    const unsigned char *begin, *end;
    while (NextLine(&lines, &begin, &end)) {
        if (begin == end)
            continue;
        if (*begin == '#')
            ++begin;
        unsigned char rgb[3];
        if (!TakeHexBytes(begin, end, 3, rgb))
            return LineFault(lines, "is not a colour: six hex digits RRGGBB", reason);
        Collect(collector, rgb);
    }
    return Finish(collector, reason);
}

// 256 entries of red, green and blue; a file of 772 bytes then says how
// many of them are in use and which one is transparent (0xFFFF: none).
InputFault ReadAct(const unsigned char* bytes, size_t size, Collector* collector, std::string* reason)
{
    if (size != 768 && size != 772) {
        *reason = "an .act file is 768 or 772 bytes long, not " + std::to_string(size);
        return kInputDamaged;
    }
    unsigned count = 256;
    if (size == 772) {
        count = unsigned(bytes[768]) << 8 | bytes[769];
        const unsigned transparent = unsigned(bytes[770]) << 8 | bytes[771];
        if (count > 256) {
            *reason = std::to_string(count) + " colours, and a picture holds at most 256";
            return kInputTooManyColours;
        }
        if (transparent < count) {
            *reason = "entry " + std::to_string(transparent) + " is the transparent one";
            return kInputTranslucent;
        }
    }
    for (unsigned i = 0; i < count; ++i)
        Collect(collector, bytes + 3 * i);
    return Finish(collector, reason);
}

bool ExtensionIs(const char* path, const char* extension)
{
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot && dot != name && strcasecmp(dot, extension) == 0;
}

// Whether the first line is a comment that starts with "paint.net" in any
// case, blanks allowed after the semicolon: Paint.NET writes
// "; paint.net Palette File".
bool HasPaintNetLine(const unsigned char* bytes, size_t size)
{
    Lines lines = StartLines(bytes, size);
    const unsigned char *begin, *end;
    if (!NextLine(&lines, &begin, &end) || begin == end || *begin != ';')
        return false;
    ++begin;
    while (begin < end && IsBlank(*begin))
        ++begin;
    return StartsWithAnyCase(begin, end, "paint.net");
}

bool FirstLineIs(const unsigned char* bytes, size_t size, const char* text)
{
    Lines lines = StartLines(bytes, size);
    const unsigned char *begin, *end;
    return NextLine(&lines, &begin, &end) && size_t(end - begin) == std::strlen(text)
        && std::memcmp(begin, text, size_t(end - begin)) == 0;
}

}  // namespace

PaletteKind PaletteKindOf(const unsigned char* bytes, size_t size, const char* path)
{
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "PAL ", 4) == 0)
        return kPaletteRiff;
    if (FirstLineIs(bytes, size, "GIMP Palette"))
        return kPaletteGimp;
    if (FirstLineIs(bytes, size, "JASC-PAL"))
        return kPaletteJasc;
    if (HasPaintNetLine(bytes, size))
        return kPalettePaintNet;
    if (ExtensionIs(path, ".hex"))
        return kPaletteHex;
    if (ExtensionIs(path, ".act"))
        return kPaletteAct;
    if (ExtensionIs(path, ".txt"))
        return kPalettePaintNet;
    return kPaletteNone;
}

PaletteKind PaletteKindOfOutputName(const char* path)
{
    const struct {
        const char* extension;
        PaletteKind kind;
    } kNames[] = {{".gpl", kPaletteGimp}, {".pal", kPaletteJasc}, {".txt", kPalettePaintNet},
                  {".hex", kPaletteHex}, {".act", kPaletteAct}};
    for (const auto& name : kNames) {
        if (ExtensionIs(path, name.extension))
            return name.kind;
    }
    return kPaletteNone;
}

InputFault ReadPalette(const unsigned char* bytes, size_t size, PaletteKind kind, PictureData* picture,
                       std::string* reason)
{
    std::memset(picture, 0, sizeof *picture);
    Collector collector = {picture, 0};
    switch (kind) {
    case kPaletteGimp:
        return ReadGimp(bytes, size, &collector, reason);
    case kPaletteJasc:
        return ReadJasc(bytes, size, &collector, reason);
    case kPaletteRiff:
        return ReadRiff(bytes, size, &collector, reason);
    case kPalettePaintNet:
        return ReadPaintNet(bytes, size, &collector, reason);
    case kPaletteHex:
        return ReadHex(bytes, size, &collector, reason);
    case kPaletteAct:
        return ReadAct(bytes, size, &collector, reason);
    case kPaletteNone:
        break;
    }
    *reason = "not a palette file";
    return kInputNotAPicture;
}
