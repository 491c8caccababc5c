// Pictures the tests of the picture readers and writers make: a palette of
// any size and 256 cells, the bytes of their file, and a named case for a
// table of pictures.
#ifndef PIXMORA_TEST_PICTURES_H
#define PIXMORA_TEST_PICTURES_H

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

struct Picture {
    std::vector<COLORREF> palette;  // as many entries as the picture has
    std::vector<unsigned char> cells;
};

// The picture's file, made by PictureFile from its entries and cells.
std::string PictureFile(const Picture& picture);
// `count` entries that all differ: red i, green 255 - i, blue 7i.
std::vector<COLORREF> CountingPalette(int count);
// 256 cells running from 0 to count - 1 over and over; 0 to 255 for a count
// of 0.
std::vector<unsigned char> CellsModulo(int count);

struct PictureCase {
    const char* name;
    Picture (*make)();
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const PictureCase& c, std::ostream* out);

#endif
