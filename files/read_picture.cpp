#include "files/read_picture.h"

int ReadPicture(HANDLE file, PictureData* picture)
{
    PictureReader reader;
    PictureReaderStart(&reader);
    // Enough for any palette chunk in one read; the data of a longer chunk
    // streams through in pieces of this size.
    unsigned char buffer[4096];
    while (const size_t wants = PictureReaderWants(&reader)) {
        const DWORD ask = DWORD(wants < sizeof buffer ? wants : sizeof buffer);
        DWORD got = 0;
        // A synchronous read delivers less than asked only at the end of the
        // file, so the next read delivering nothing is where the file ends.
        if (!ReadFile(file, buffer, ask, &got, nullptr) || got == 0)
            return 0;
        PictureReaderFeed(&reader, buffer, got, nullptr);
    }
    if (reader.status != kPictureComplete)
        return 0;
    *picture = reader.picture;
    return 1;
}
