// Picture files over the platform's file handles: a whole picture read
// through the format's reader, and one chunk at a time in memory with its
// reading, writing and checking.
#ifndef PIXMORA_CHUNK_H
#define PIXMORA_CHUNK_H

#include <windows.h>

#include "files/picture_format.h"

#include <stdint.h>

// Reads one picture from `file`, asking never for more than the reader
// wants, so nothing after IEND is read and a file that never ends is read
// only as far as the chunk limits allow. 1 when the picture is complete;
// `picture` is written only then.
int ReadPicture(HANDLE file, PictureData* picture);

struct ChunkRecord {
    uint32_t length;      // data bytes, host order
    uint32_t type;        // the four letters in file order, as they lie in memory
    unsigned char* data;  // null when length is 0
    uint32_t crc;         // host order
};

// Fills `record` from the next chunk of `file`. 1 when the whole chunk
// arrived, 0 on a short read or a length above kMaxChunkLength. On either
// result `record->data` is owned by the caller, who releases it with
// ReleaseChunkData; neither the type nor the CRC is checked here.
int ReadChunk(HANDLE file, ChunkRecord* record);
// Writes the chunk as it is, CRC included. 1 when every byte was written.
int WriteChunk(HANDLE file, const ChunkRecord* record);
// The CRC-32 over the type letters and the `length` data bytes.
uint32_t ChunkCrc(const ChunkRecord* record);
// Frees a buffer that ReadChunk allocated and sets `data` to null.
void ReleaseChunkData(ChunkRecord* record);

#endif
