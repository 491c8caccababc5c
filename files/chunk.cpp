// winsock2.h first: on Windows it must come before windows.h.
#include <winsock2.h>

#include "files/chunk.h"

#include <new>

static int ReadExactly(HANDLE file, void* buffer, DWORD count)
{
    DWORD got = 0;
    ReadFile(file, buffer, count, &got, nullptr);
    return got == count;
}

static int WriteExactly(HANDLE file, const void* buffer, DWORD count)
{
    DWORD put = 0;
    if (!WriteFile(file, buffer, count, &put, nullptr))
        return 0;
    return put == count;
}

static int ReadBigEndian(HANDLE file, uint32_t* value)
{
    uint32_t raw = 0;
    if (!ReadExactly(file, &raw, 4))
        return 0;
    *value = ntohl(raw);
    return 1;
}

static int WriteBigEndian(HANDLE file, uint32_t value)
{
    const uint32_t raw = htonl(value);
    return WriteExactly(file, &raw, 4);
}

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

int ReadChunk(HANDLE file, ChunkRecord* record)
{
    *record = ChunkRecord{0, 0, nullptr, 0};

    uint32_t length = 0;
    if (!ReadBigEndian(file, &length))
        return 0;
    record->length = length;

    uint32_t type = 0;
    if (!ReadExactly(file, &type, 4))
        return 0;
    record->type = type;

    if (length > kMaxChunkLength)
        return 0;
    if (length != 0) {
        record->data = new (std::nothrow) unsigned char[length];
        if (!record->data)
            return 0;
        if (!ReadExactly(file, record->data, length))
            return 0;
    }

    uint32_t crc = 0;
    if (!ReadBigEndian(file, &crc))
        return 0;
    record->crc = crc;
    return 1;
}

int WriteChunk(HANDLE file, const ChunkRecord* record)
{
    if (!WriteBigEndian(file, record->length))
        return 0;
    if (!WriteExactly(file, &record->type, 4))
        return 0;
    if (record->length != 0 && !WriteExactly(file, record->data, record->length))
        return 0;
    return WriteBigEndian(file, record->crc);
}

uint32_t ChunkCrc(const ChunkRecord* record)
{
    return PictureChunkCrc(record->type, record->data, record->length);
}

void ReleaseChunkData(ChunkRecord* record)
{
    delete[] record->data;
    record->data = nullptr;
}
