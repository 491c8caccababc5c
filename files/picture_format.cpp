// The picture file format: the incremental reader and the writer.
//
// The reader keeps only what it must: the bytes of the fixed-size field it
// is gathering, the palette and cell bytes as they pass, and the running CRC
// of the chunk at hand. Everything else streams through.
#include "files/picture_format.h"

#include "files/crc32.h"

#include <cstring>

const unsigned char kPictureSignature[kSignatureSize] = {'P', 'X', 'M', 'A', 0x0D, 0x0A, 0x1A, 0x0A};

namespace {

// Where a reader stands. `chunkType` is the type the file must hold next
// while the head is gathered, and the type of the chunk at hand after it.
enum ReaderStage {
    kGatherSignature,  // `field` gathers the eight signature bytes
    kGatherHead,       // `field` gathers a chunk's length and type
    kTakeData,         // `dataFill` of the chunk's `chunkLength` data bytes taken
    kGatherCrc,        // `field` gathers the chunk's stored CRC
    kDecided,          // complete or refused; nothing more is taken
};

constexpr uint32_t kMaxPaletteBytes = 4 * kMaxPaletteEntries;

uint32_t FieldSize(int stage)
{
    switch (stage) {
    case kGatherSignature:
        return kSignatureSize;
    case kGatherHead:
        return 8;
    case kGatherCrc:
        return 4;
    }
    return 0;
}

uint32_t ChunkAfter(uint32_t type)
{
    if (type == PictureChunkType("IHDR"))
        return PictureChunkType("PLTE");
    if (type == PictureChunkType("PLTE"))
        return PictureChunkType("IDAT");
    return PictureChunkType("IEND");
}

void Refuse(PictureReader* reader)
{
    reader->status = kPictureRefused;
    reader->stage = kDecided;
}

void StartField(PictureReader* reader, int stage)
{
    reader->stage = stage;
    reader->fieldFill = 0;
}

// The type must be the one due, and the length must leave room for what the
// chunk carries: no more palette entries than slots, no fewer cell bytes
// than cells. The CRC starts over the type letters.
void TakeHead(PictureReader* reader)
{
    const uint32_t length = ReadBigEndian32(reader->field);
    uint32_t type;
    std::memcpy(&type, reader->field + 4, 4);
    if (type != reader->chunkType || length > kMaxChunkLength)
        return Refuse(reader);
    if (type == PictureChunkType("PLTE") && length > kMaxPaletteBytes)
        return Refuse(reader);
    if (type == PictureChunkType("IDAT") && length < uint32_t(kPictureCells))
        return Refuse(reader);

    reader->chunkLength = length;
    reader->dataFill = 0;
    Crc32 crc;
    crc.Update(&type, 4);
    reader->crcState = crc.m_state;
    if (length == 0)
        StartField(reader, kGatherCrc);
    else
        reader->stage = kTakeData;
}

// The chunk is accepted only here, once its CRC matches; a palette's count
// counts whole entries, so 1 to 3 trailing bytes are covered by the CRC and
// otherwise ignored.
void TakeCrc(PictureReader* reader)
{
    if (ReadBigEndian32(reader->field) != (reader->crcState ^ 0xFFFFFFFFu))
        return Refuse(reader);
    if (reader->chunkType == PictureChunkType("PLTE"))
        reader->picture.paletteCount = int(reader->chunkLength / 4);
    if (reader->chunkType == PictureChunkType("IEND")) {
        reader->status = kPictureComplete;
        reader->stage = kDecided;
        return;
    }
    reader->chunkType = ChunkAfter(reader->chunkType);
    StartField(reader, kGatherHead);
}

void TakeField(PictureReader* reader)
{
    switch (reader->stage) {
    case kGatherSignature:
        if (std::memcmp(reader->field, kPictureSignature, kSignatureSize) != 0)
            return Refuse(reader);
        return StartField(reader, kGatherHead);
    case kGatherHead:
        return TakeHead(reader);
    case kGatherCrc:
        return TakeCrc(reader);
    }
}

// Palette bytes all fit the palette (the head refused more); of the cell
// chunk only the first 256 bytes are cells.
size_t TakeData(PictureReader* reader, const unsigned char* bytes, size_t count)
{
    const uint32_t left = reader->chunkLength - reader->dataFill;
    const uint32_t take = count < left ? uint32_t(count) : left;
    if (reader->chunkType == PictureChunkType("PLTE")) {
        std::memcpy(reader->picture.palette + reader->dataFill, bytes, take);
    } else if (reader->chunkType == PictureChunkType("IDAT") && reader->dataFill < uint32_t(kPictureCells)) {
        const uint32_t room = uint32_t(kPictureCells) - reader->dataFill;
        std::memcpy(reader->picture.cells + reader->dataFill, bytes, take < room ? take : room);
    }
    Crc32 crc;
    crc.m_state = reader->crcState;
    crc.Update(bytes, take);
    reader->crcState = crc.m_state;
    reader->dataFill += take;
    if (reader->dataFill == reader->chunkLength)
        StartField(reader, kGatherCrc);
    return take;
}

size_t TakeFieldBytes(PictureReader* reader, const unsigned char* bytes, size_t count)
{
    const uint32_t left = FieldSize(reader->stage) - reader->fieldFill;
    const uint32_t take = count < left ? uint32_t(count) : left;
    std::memcpy(reader->field + reader->fieldFill, bytes, take);
    reader->fieldFill += take;
    if (reader->fieldFill == FieldSize(reader->stage))
        TakeField(reader);
    return take;
}

size_t PutChunk(unsigned char* out, const char letters[4], const void* data, uint32_t length)
{
    const uint32_t type = PictureChunkType(letters);
    WriteBigEndian32(length, out);
    std::memcpy(out + 4, &type, 4);
    if (length != 0)
        std::memcpy(out + 8, data, length);
    WriteBigEndian32(PictureChunkCrc(type, data, length), out + 8 + length);
    return 12 + size_t(length);
}

}  // namespace

void PictureReaderStart(PictureReader* reader)
{
    *reader = PictureReader{};
    reader->status = kPictureNeedMore;
    reader->stage = kGatherSignature;
    reader->chunkType = PictureChunkType("IHDR");
}

PictureReadStatus PictureReaderFeed(PictureReader* reader, const void* bytes, size_t count, size_t* used)
{
    const unsigned char* next = static_cast<const unsigned char*>(bytes);
    size_t taken = 0;
    while (reader->status == kPictureNeedMore && taken < count) {
        if (reader->stage == kTakeData)
            taken += TakeData(reader, next + taken, count - taken);
        else
            taken += TakeFieldBytes(reader, next + taken, count - taken);
    }
    if (used)
        *used = taken;
    return reader->status;
}

size_t PictureReaderWants(const PictureReader* reader)
{
    if (reader->status != kPictureNeedMore)
        return 0;
    if (reader->stage == kTakeData)
        return reader->chunkLength - reader->dataFill;
    return FieldSize(reader->stage) - reader->fieldFill;
}

size_t EncodePicture(const void* palette, int count, const unsigned char cells[kPictureCells],
                     unsigned char out[kMaxPictureFileSize])
{
    if (count < 0 || count > kMaxPaletteEntries)
        return 0;
    // Width and height 16, bit depth 8, colour type 3 (indexed), then
    // compression, filter and interlace 0: what PNG's header says of such a
    // picture.
    static const unsigned char kHeader[13] = {0, 0, 0, 16, 0, 0, 0, 16, 8, 3, 0, 0, 0};
    std::memcpy(out, kPictureSignature, kSignatureSize);
    size_t size = kSignatureSize;
    size += PutChunk(out + size, "IHDR", kHeader, sizeof kHeader);
    size += PutChunk(out + size, "PLTE", palette, uint32_t(count) * 4);
    size += PutChunk(out + size, "IDAT", cells, kPictureCells);
    size += PutChunk(out + size, "IEND", nullptr, 0);
    return size;
}

uint32_t PictureChunkCrc(uint32_t type, const void* data, uint32_t length)
{
    Crc32 crc;
    crc.Update(&type, 4);
    if (length != 0)
        crc.Update(data, length);
    return crc.m_state ^ 0xFFFFFFFFu;
}

uint32_t PictureChunkType(const char letters[4])
{
    uint32_t type;
    std::memcpy(&type, letters, 4);
    return type;
}

void PictureCellColour(const PictureData* picture, int cell, unsigned char rgb[3])
{
    const int index = picture->cells[cell];
    if (index < picture->paletteCount) {
        std::memcpy(rgb, &picture->palette[4 * index], 3);
        return;
    }
    rgb[0] = static_cast<unsigned char>(kBeyondPaletteEntry);
    rgb[1] = static_cast<unsigned char>(kBeyondPaletteEntry >> 8);
    rgb[2] = static_cast<unsigned char>(kBeyondPaletteEntry >> 16);
}

uint32_t ReadBigEndian32(const unsigned char bytes[4])
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

void WriteBigEndian32(uint32_t value, unsigned char bytes[4])
{
    bytes[0] = static_cast<unsigned char>(value >> 24);
    bytes[1] = static_cast<unsigned char>(value >> 16);
    bytes[2] = static_cast<unsigned char>(value >> 8);
    bytes[3] = static_cast<unsigned char>(value);
}
