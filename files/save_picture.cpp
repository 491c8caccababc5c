// File > Save: the picture to "test.s" in the current directory.
//
// The file is written whole to a temporary file beside the target and only
// then put in its place in one step, so a save that fails half-way leaves
// the last good file as it was.
#include "files/picture_file.h"

#include "files/chunk.h"
#include "picture/picture.h"

#include <cstring>

// The folder part of `name`, where the temporary file must be made so that
// replacing the target is a rename within one folder: "." for a bare name.
// 0 when the folder does not fit in `size` bytes.
static int FolderOf(const char* name, char* folder, size_t size)
{
    size_t end = 0;
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The byte after a lead byte is the second half of a character,
        // even when it looks like a '\'.
        if (IsDBCSLeadByte(c) && i + 1 < length)
            ++i;
        else if (c == '\\' || c == '/')
            end = i == 0 ? 1 : i;
    }
    if (end == 0) {
        std::strcpy(folder, ".");
        return 1;
    }
    if (end >= size)
        return 0;
    std::memcpy(folder, name, end);
    folder[end] = '\0';
    return 1;
}

static ChunkRecord MakeRecord(uint32_t length, const char type[4], unsigned char* data)
{
    ChunkRecord record = {length, ChunkType(type), data, 0};
    record.crc = ChunkCrc(&record);
    return record;
}

// The signature and the four chunks, each write checked.
static int WritePicture(HANDLE file, const ChunkRecord records[4])
{
    if (!WriteSignature(file))
        return 0;
    for (int i = 0; i < 4; ++i) {
        if (!WriteChunk(file, &records[i]))
            return 0;
    }
    return 1;
}

// Writes the whole file to a temporary name; 1 when every byte is on disk.
static int WriteTemporary(const char* temporary, const ChunkRecord records[4])
{
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    const int written = WritePicture(file, records) && FlushFileBuffers(file);
    const int closed = CloseHandle(file);
    return written && closed;
}

static void ReportFailure(HWND window, const char* name)
{
    MessageBoxA(window, "セーブできませんでした", name, MB_OK | MB_ICONERROR);
}

void SavePicture(HWND window, const char* name)
{
    // The snapshot below has 256 slots; a count outside them is a fault
    // elsewhere, and writing it would describe a palette that is not there.
    if (g_paletteCount < 0 || g_paletteCount > 256) {
        ReportFailure(window, name);
        return;
    }

    unsigned char header[13] = {0, 0, 0, 16, 0, 0, 0, 16, 8, 3, 0, 0, 0};
    COLORREF palette[256] = {};
    for (int i = 0; i < g_paletteCount; ++i)
        palette[i] = g_palette[i];
    const ChunkRecord records[4] = {
        MakeRecord(sizeof header, "IHDR", header),
        MakeRecord(uint32_t(g_paletteCount) * 4, "PLTE", reinterpret_cast<unsigned char*>(palette)),
        MakeRecord(sizeof g_cells, "IDAT", g_cells),
        MakeRecord(0, "IEND", nullptr),
    };

    char folder[MAX_PATH];
    char temporary[MAX_PATH];
    if (!FolderOf(name, folder, sizeof folder) || !GetTempFileNameA(folder, "pxm", 0, temporary)) {
        ReportFailure(window, name);
        return;
    }
    if (!WriteTemporary(temporary, records)
        || !MoveFileExA(temporary, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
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
