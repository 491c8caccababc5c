// The picture files that File > Open takes although the writer never makes
// them, and the damaged ones it refuses: one table each, for every reader
// of pictures (the editor's Open, the gdk-pixbuf loader).
#ifndef PIXMORA_PICTURE_FILE_CASES_H
#define PIXMORA_PICTURE_FILE_CASES_H

#include <ostream>
#include <string>
#include <vector>

// Every accepted file has the cells CaseCells() and, for entry i of its
// `paletteCount`, the colour red i, green 2i, blue 3i.
struct AcceptedFile {
    const char* name;
    std::string bytes;
    int paletteCount;
};

struct DamagedFile {
    const char* name;
    std::string bytes;
};

// Name the case in test output instead of dumping its bytes.
void PrintTo(const AcceptedFile& c, std::ostream* out);
void PrintTo(const DamagedFile& c, std::ostream* out);

std::vector<AcceptedFile> AcceptedPictureFiles();
std::vector<DamagedFile> DamagedPictureFiles();

extern const std::string kPictureSignatureBytes;
// `count` entries of four bytes: red i, green 2i, blue 3i, top byte 0.
std::string CaseEntries(int count);
// `size` cell bytes, byte i holding 5i.
std::string CaseCells(size_t size = 256);

#endif
