// The signature of a picture file, and one chunk of it in memory with its
// reading, writing and checking.
//
// A file opens with the eight signature bytes. On disk a chunk is a
// big-endian length, four type letters, `length` data bytes and a big-endian
// CRC-32 over the type and the data.
#ifndef PIXMORA_CHUNK_H
#define PIXMORA_CHUNK_H

#include <windows.h>

#include <stdint.h>

// The longest chunk ReadChunk takes: a file of this program never has a
// chunk above 1024 data bytes, and a length from a damaged file must not
// decide how much memory is allocated.
constexpr uint32_t kMaxChunkLength = 1u << 20;

struct ChunkRecord {
    uint32_t length;      // data bytes, host order
    uint32_t type;        // the four letters in file order, as they lie in memory
    unsigned char* data;  // null when length is 0
    uint32_t crc;         // host order
};

// 1 when the next eight bytes of `file` are the signature: "PXMA", then
// CR LF SUB LF, which a transfer that rewrites line ends would damage.
int ReadSignature(HANDLE file);
// Writes the signature; 1 when all eight bytes were written.
int WriteSignature(HANDLE file);

// The type word of four letters, e.g. ChunkType("IHDR"): the letters as they
// lie, so it compares equal to a type read from a file.
uint32_t ChunkType(const char letters[4]);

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
