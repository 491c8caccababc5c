// File > Save: the picture to "test.s" in the current directory.
//
// The bytes are laid out whole in memory first; putting them in place is
// the safe replace's, which never leaves less than the last good file.
#include "files/picture_file.h"

#include "files/picture_format.h"
#include "files/safe_replace.h"
#include "picture/picture.h"

static void ReportFailure(HWND window, const char* name)
{
    MessageBoxA(window, "セーブできませんでした", name, MB_OK | MB_ICONERROR);
}

void SavePicture(HWND window, const char* name)
{
    // EncodePicture refuses a count outside the 256 palette slots: that is a
    // fault elsewhere, and writing it would describe a palette that is not
    // there.
    unsigned char bytes[kMaxPictureFileSize];
    const size_t size = EncodePicture(g_palette, g_paletteCount, g_cells, bytes);
    if (size == 0 || !ReplaceFileSafely(name, bytes, DWORD(size))) {
        ReportFailure(window, name);
        return;
    }
    MessageBoxA(window, name, "セーブ完了", MB_OK);
}

int OnFileSave(HWND window, WPARAM, LPARAM)
{
    SavePicture(window, "test.s");
    return 0;
}
