// Draws the program's icon and writes it as an .ico file: a 4 by 4 grid of
// coloured cells with a pencil painting one of them, as three images (32 by
// 32 at 4 and 8 bits, 16 by 16 at 4 bits).
//
// app/pixmora.ico is this tool's output, committed because the Windows
// resource compiler reads the file itself. After changing the drawing, remake
// it from the build folder:
//     cmake --build <build> --target pixmora_make_icon
//     <build>/tools/pixmora_make_icon <source>/app/pixmora.ico
// and commit the new file; the Linux build picks it up on its next run.

#include "convert/icon_file.h"
#include "ico_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The 16 colours of the standard icon palette, in their usual order.
const Rgb kStandard16[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// The standard 16, a 6 by 6 by 6 colour cube and 24 greys.
std::vector<Rgb> Palette256()
{
    std::vector<Rgb> palette(kStandard16, kStandard16 + 16);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)});
    for (int k = 0; k < 24; ++k) {
        const uint8_t v = uint8_t(8 + 10 * k);
        palette.push_back({v, v, v});
    }
    return palette;
}

// What a pixel shows: a colour, or nothing (transparent, mask bit set).
struct Pixel {
    bool opaque;
    Rgb colour;
};

// The colours of one image; the 4-bit images keep to the standard 16.
struct Colours {
    Rgb line, cells[16], graphite, wood, body, bodyLight, bodyShade, ferrule, eraser, outline;
};

const Colours kColours16 = {
    {0x00, 0x00, 0x00},
    {{0xFF, 0x00, 0x00}, {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
     {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0xFF}, {0x00, 0x80, 0x00},
     {0x00, 0x80, 0x80}, {0x80, 0x00, 0x80}, {0xC0, 0xC0, 0xC0}, {0xFF, 0x00, 0x00},
     {0x00, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xFF, 0xFF, 0x00}, {0x80, 0x00, 0x00}},
    {0x00, 0x00, 0x00},
    {0xC0, 0xC0, 0xC0},
    {0xFF, 0xFF, 0x00},
    {0xFF, 0xFF, 0xFF},
    {0x80, 0x80, 0x00},
    {0x80, 0x80, 0x80},
    {0xFF, 0x00, 0xFF},
    {0x00, 0x00, 0x00},
};

const Colours kColours256 = {
    {0x33, 0x33, 0x33},
    {{0xFF, 0x33, 0x33}, {0xFF, 0xCC, 0x00}, {0x33, 0xCC, 0x33}, {0x33, 0xCC, 0xFF},
     {0xCC, 0x66, 0xFF}, {0xFF, 0xFF, 0xFF}, {0x33, 0x66, 0xFF}, {0x00, 0x99, 0x66},
     {0x00, 0x99, 0x99}, {0x99, 0x33, 0x99}, {0xCC, 0xCC, 0xCC}, {0xFF, 0x66, 0x00},
     {0x00, 0x33, 0x99}, {0x99, 0x99, 0x33}, {0xFF, 0xFF, 0x66}, {0x99, 0x33, 0x00}},
    {0x33, 0x33, 0x33},
    {0xFF, 0xCC, 0x99},
    {0xFF, 0xCC, 0x00},
    {0xFF, 0xFF, 0x66},
    {0xCC, 0x99, 0x00},
    {0x99, 0x99, 0x99},
    {0xFF, 0x99, 0x99},
    {0x00, 0x00, 0x00},
};

// Where things lie in an image of one size.
struct Layout {
    int size;
    int gridX, gridY, cell;      // the grid's top-left line and the cell's inner size
    double tipX, tipY, endX, endY; // the pencil's point and its far end
    double halfWidth, tipLength, ferruleLength, eraserLength;
    bool outline;                  // black around the pencil
};

const Layout kLayout32 = {32, 1, 6, 5, 13.5, 18.5, 30.5, 1.5, 2.9, 6.5, 2.5, 3.5, true};
const Layout kLayout16 = {16, 0, 3, 2, 6.5, 9.5, 15.0, 1.0, 1.5, 3.5, 1.5, 2.0, true};

// The pencil's own pixel, or none when the point lies outside it.
bool PencilAt(const Layout& layout, const Colours& colours, double x, double y, Rgb* colour)
{
    const double dx = layout.endX - layout.tipX, dy = layout.endY - layout.tipY;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / length, uy = dy / length;
    const double along = (x - layout.tipX) * ux + (y - layout.tipY) * uy;
    const double across = (x - layout.tipX) * -uy + (y - layout.tipY) * ux;
    if (along < 0 || along > length)
        return false;
    if (along < layout.tipLength) {
        if (std::fabs(across) > layout.halfWidth * along / layout.tipLength + 0.35)
            return false;
        *colour = along < layout.tipLength * 0.45 ? colours.graphite : colours.wood;
        return true;
    }
    if (std::fabs(across) > layout.halfWidth)
        return false;
    if (along > length - layout.eraserLength)
        *colour = colours.eraser;
    else if (along > length - layout.eraserLength - layout.ferruleLength)
        *colour = colours.ferrule;
    else if (across < -layout.halfWidth / 3)
        *colour = colours.bodyLight;
    else if (across > layout.halfWidth / 3)
        *colour = colours.bodyShade;
    else
        *colour = colours.body;
    return true;
}

bool GridAt(const Layout& layout, const Colours& colours, int x, int y, Rgb* colour)
{
    const int pitch = layout.cell + 1;
    const int gx = x - layout.gridX, gy = y - layout.gridY;
    if (gx < 0 || gy < 0 || gx > 4 * pitch || gy > 4 * pitch)
        return false;
    if (gx % pitch == 0 || gy % pitch == 0)
        *colour = colours.line;
    else
        *colour = colours.cells[gy / pitch * 4 + gx / pitch];
    return true;
}

Pixel PixelAt(const Layout& layout, const Colours& colours, int x, int y)
{
    Rgb colour;
    if (PencilAt(layout, colours, x + 0.5, y + 0.5, &colour))
        return {true, colour};
    // A one-pixel outline keeps the pencil apart from the grid beneath it.
    for (int dy = -1; dy <= 1 && layout.outline; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (PencilAt(layout, colours, x + dx + 0.5, y + dy + 0.5, &colour))
                return {true, colours.outline};
    if (GridAt(layout, colours, x, y, &colour))
        return {true, colour};
    return {false, {0, 0, 0}};
}

int NearestIndex(const std::vector<Rgb>& palette, Rgb colour)
{
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        const long dr = palette[i].r - colour.r, dg = palette[i].g - colour.g, db = palette[i].b - colour.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

// One icon image: header with doubled height, colour table, colour bits and
// mask, both bottom row first.
std::vector<uint8_t> MakeImage(const Layout& layout, const Colours& colours, int bitCount)
{
    const int size = layout.size;
    const std::vector<Rgb> palette =
        bitCount == 4 ? std::vector<Rgb>(kStandard16, kStandard16 + 16) : Palette256();
    const int colourRow = IcoRowBytes(size, bitCount), maskRow = IcoRowBytes(size, 1);
    std::vector<uint8_t> colourBits(size_t(colourRow) * size), maskBits(size_t(maskRow) * size);
    for (int y = 0; y < size; ++y) {
        const int row = size - 1 - y;
        for (int x = 0; x < size; ++x) {
            const Pixel pixel = PixelAt(layout, colours, x, y);
            if (!pixel.opaque) {
                maskBits[size_t(row) * maskRow + x / 8] |= uint8_t(0x80 >> (x % 8));
                continue;
            }
            const int index = NearestIndex(palette, pixel.colour);
            if (bitCount == 8)
                colourBits[size_t(row) * colourRow + x] = uint8_t(index);
            else
                colourBits[size_t(row) * colourRow + x / 2] |= uint8_t(x % 2 == 0 ? index << 4 : index);
        }
    }
    std::vector<uint8_t> image;
    AppendIconBitmapHeader(&image, size, bitCount, uint32_t(colourBits.size() + maskBits.size()));
    for (const Rgb& entry : palette) {
        image.push_back(entry.b);
        image.push_back(entry.g);
        image.push_back(entry.r);
        image.push_back(0);
    }
    image.insert(image.end(), colourBits.begin(), colourBits.end());
    image.insert(image.end(), maskBits.begin(), maskBits.end());
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
        return 2;
    }
    const std::vector<IconFileImage> images = {
        {32, 16, 4, MakeImage(kLayout32, kColours16, 4)},
        {32, 0, 8, MakeImage(kLayout32, kColours256, 8)},
        {16, 16, 4, MakeImage(kLayout16, kColours16, 4)},
    };
    const std::vector<uint8_t> file = IconFileBytes(images);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
