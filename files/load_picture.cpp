// File > Open: the open dialog, then a picture file into the picture state.
//
// The whole file is read and checked before anything is taken from it, so
// a file that fails any check leaves the picture and the view exactly as
// they were.
#include "files/picture_file.h"

#include "display/render.h"
#include "files/read_picture.h"
#include "picture/picture.h"

#include <commdlg.h>

#include <cstring>

// The two pairs of the dialog's filter, each string NUL-terminated and the
// whole ended by one more NUL (the literal's own).
static const char kOpenFilter[] = "ﾋﾟｸﾏ ﾌｧｲﾙ (*.s)\0*.s\0全てのﾌｧｲﾙ (*.*)\0*.*\0";

// Slots beyond the file's entries keep their colours.
static void TakePicture(const PictureData& picture)
{
    std::memcpy(g_palette, picture.palette, 4 * size_t(picture.paletteCount));
    g_paletteCount = picture.paletteCount;
    std::memcpy(g_cells, picture.cells, sizeof g_cells);
}

void LoadPicture(HWND window, const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        MessageBoxA(window, "ファイルがありません", path, MB_OK);
        return;
    }
    PictureData picture;
    const int ok = ReadPicture(file, &picture);
    CloseHandle(file);
    if (!ok) {
        MessageBoxA(window, "データが壊れているようです", path, MB_OK);
        return;
    }
    TakePicture(picture);
    RefreshView(window);
}

int OnFileOpen(HWND window, WPARAM, LPARAM)
{
    char path[MAX_PATH] = {};
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = window;
    dialog.lpstrFilter = kOpenFilter;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
    if (!GetOpenFileNameA(&dialog))
        return 0;
    LoadPicture(window, path);
    return 0;
}
