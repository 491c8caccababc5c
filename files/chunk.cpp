// winsock2.h first: on Windows it must come before windows.h.
#include <winsock2.h>

#include "files/chunk.h"

#include "files/crc32.h"

#include <cstring>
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

// The two halves of the signature, read and written four bytes at a time.
static const char kSignatureLetters[4] = {'P', 'X', 'M', 'A'};
static const char kSignatureLineEnds[4] = {'\r', '\n', '\x1A', '\n'};

static int ReadExpected(HANDLE file, const char expected[4])
{
    char half[4];
    return ReadExactly(file, half, 4) && std::memcmp(half, expected, 4) == 0;
}

int ReadSignature(HANDLE file)
{
    return ReadExpected(file, kSignatureLetters) && ReadExpected(file, kSignatureLineEnds);
}

int WriteSignature(HANDLE file)
{
    return WriteExactly(file, kSignatureLetters, 4) && WriteExactly(file, kSignatureLineEnds, 4);
}

uint32_t ChunkType(const char letters[4])
{
    uint32_t type;
    std::memcpy(&type, letters, 4);
    return type;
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
    Crc32 crc;
    crc.Update(&record->type, 4);
    if (record->length != 0)
        crc.Update(record->data, record->length);
    return crc.m_state ^ 0xFFFFFFFFu;
}

void ReleaseChunkData(ChunkRecord* record)
{
    delete[] record->data;
    record->data = nullptr;
}
