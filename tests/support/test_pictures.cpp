#include "test_pictures.h"

#include "file_test_support.h"

std::string PictureFile(const Picture& picture)
{
    return PictureFile(HeaderData(), PaletteData(picture.palette.data(), int(picture.palette.size())),
                       CellData(picture.cells.data()));
}

std::vector<COLORREF> CountingPalette(int count)
{
    std::vector<COLORREF> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back(RGB(i, 255 - i, (i * 7) & 0xFF));
    return palette;
}

std::vector<unsigned char> CellsModulo(int count)
{
    std::vector<unsigned char> cells(256);
    for (int i = 0; i < 256; ++i)
        cells[i] = static_cast<unsigned char>(count ? i % count : i);
    return cells;
}

void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}
