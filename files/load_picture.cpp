// File > Open: the open dialog, then reading and checking a picture file.
//
// The whole file is read and checked before anything is taken from it, so
// a file that fails any check leaves the picture and the view exactly as
// they were.
#include "files/picture_file.h"

#include "display/render.h"
#include "files/chunk.h"
#include "picture/picture.h"

#include <commdlg.h>

#include <cstring>

// The two pairs of the dialog's filter, each string NUL-terminated and the
// whole ended by one more NUL (the literal's own).
static const char kOpenFilter[] = "ﾋﾟｸﾏ ﾌｧｲﾙ (*.s)\0*.s\0全てのﾌｧｲﾙ (*.*)\0*.*\0";

// A palette chunk of more than 256 entries, or cells fewer than 256, are
// not a picture of this program.
constexpr uint32_t kMaxPaletteBytes = 256 * 4;
constexpr uint32_t kCellBytes = 256;

// What a file holds, gathered before any of it reaches the picture state.
struct LoadedPicture {
    COLORREF palette[256];
    int paletteCount;
    unsigned char cells[256];
};

// Reads the next chunk and tests that it is whole, of `type` and that its CRC
// matches. The caller releases the data on either result.
static int ReadExpectedChunk(HANDLE file, ChunkRecord* record, const char type[4])
{
    if (!ReadChunk(file, record))
        return 0;
    if (record->type != ChunkType(type))
        return 0;
    return record->crc == ChunkCrc(record);
}

static int ReadPicture(HANDLE file, LoadedPicture* loaded)
{
    if (!ReadSignature(file))
        return 0;

    // The header is tested only for its type and CRC: the picture is always
    // 16 by 16 cells of one byte, whatever the header says.
    ChunkRecord record;
    int ok = ReadExpectedChunk(file, &record, "IHDR");
    ReleaseChunkData(&record);
    if (!ok)
        return 0;

    ok = ReadExpectedChunk(file, &record, "PLTE") && record.length <= kMaxPaletteBytes;
    if (ok) {
        // 1 to 3 bytes beyond the last whole entry are ignored.
        loaded->paletteCount = int(record.length / 4);
        if (loaded->paletteCount > 0)
            std::memcpy(loaded->palette, record.data, size_t(loaded->paletteCount) * 4);
    }
    ReleaseChunkData(&record);
    if (!ok)
        return 0;

    ok = ReadExpectedChunk(file, &record, "IDAT") && record.length >= kCellBytes;
    if (ok)
        std::memcpy(loaded->cells, record.data, kCellBytes);
    ReleaseChunkData(&record);
    if (!ok)
        return 0;

    // Whatever the end chunk carries, and whatever follows it, is not read.
    ok = ReadExpectedChunk(file, &record, "IEND");
    ReleaseChunkData(&record);
    return ok;
}

void LoadPicture(HWND window, const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        MessageBoxA(window, "ファイルがありません", path, MB_OK);
        return;
    }
    LoadedPicture loaded;
    const int ok = ReadPicture(file, &loaded);
    CloseHandle(file);
    if (!ok) {
        MessageBoxA(window, "データが壊れているようです", path, MB_OK);
        return;
    }

    // Slots beyond the file's entries keep their colours.
    for (int i = 0; i < loaded.paletteCount; ++i)
        g_palette[i] = loaded.palette[i];
    g_paletteCount = loaded.paletteCount;
    std::memcpy(g_cells, loaded.cells, sizeof g_cells);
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
