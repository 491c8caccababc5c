// The picture file format on its own: no window, no dialog, no Win32.
//
// A file is the eight signature bytes "PXMA" 0D 0A 1A 0A, then the chunks
// IHDR, PLTE, IDAT and IEND. A chunk is a big-endian length, four type
// letters, `length` data bytes and a big-endian CRC-32 over the type and the
// data. Palette entries are four bytes each (red, green, blue, top byte, as a
// COLORREF lies in memory) and the 256 cells are raw bytes, row-major.
//
// The reader is fed bytes in pieces of any size and takes them chunk by
// chunk, as File > Open does: a chunk is accepted when it is whole, of the
// expected type and its CRC matches; the header is tested for nothing else;
// a palette of more than 256 entries, cells fewer than 256 or a chunk longer
// than kMaxChunkLength are refused. Nothing after IEND is taken, so a source
// that never ends is still bounded by the chunk limits. The reader allocates
// nothing.
#ifndef PIXMORA_PICTURE_FORMAT_H
#define PIXMORA_PICTURE_FORMAT_H

#include <stddef.h>
#include <stdint.h>

// The longest chunk a reader takes: a file of this program never has a
// chunk above 1024 data bytes, and a length from a damaged file must not
// decide how much is read or allocated.
constexpr uint32_t kMaxChunkLength = 1u << 20;

constexpr int kPictureCells = 256;
constexpr int kMaxPaletteEntries = 256;
constexpr size_t kSignatureSize = 8;
// The size of a file with `count` palette entries, and of the largest one.
constexpr size_t PictureFileSize(int count) { return 325 + 4 * size_t(count); }
constexpr size_t kMaxPictureFileSize = PictureFileSize(kMaxPaletteEntries);

extern const unsigned char kPictureSignature[kSignatureSize];

// A picture as a file holds it. Entry i of the palette is the four bytes at
// palette[4 * i], exactly as they lie in the file and as a COLORREF lies in
// memory, so copying them into COLORREF slots is a memcpy.
struct PictureData {
    unsigned char palette[4 * kMaxPaletteEntries];
    int paletteCount;  // 0 to 256
    unsigned char cells[kPictureCells];
};

// What a cell shows whose index the palette does not reach: black, in the
// editor, in its PNG and through the desktop's loader alike. The value is
// an entry's four bytes read little-endian (red lowest), as a COLORREF.
constexpr uint32_t kBeyondPaletteEntry = 0x00000000;
// The red, green and blue bytes cell `cell` (0 to 255) of `picture` shows:
// those of its palette entry, or of kBeyondPaletteEntry.
void PictureCellColour(const PictureData* picture, int cell, unsigned char rgb[3]);

enum PictureReadStatus {
    kPictureNeedMore,  // everything so far is good; feed the next bytes
    kPictureComplete,  // IEND accepted: `picture` holds the file's picture
    kPictureRefused,   // not a picture of this program, or damaged
};

// The reader's progress. Plain data: start it with PictureReaderStart and
// read only `status` and, once complete, `picture`.
struct PictureReader {
    PictureReadStatus status;
    PictureData picture;
    // Where in the file the reader stands (private to picture_format.cpp).
    int stage;
    uint32_t fieldFill;
    unsigned char field[8];
    uint32_t chunkLength;
    uint32_t chunkType;
    uint32_t dataFill;
    uint32_t crcState;
};

void PictureReaderStart(PictureReader* reader);
// Takes up to `count` bytes and returns the status after them. `*used`
// (when not null) receives how many bytes were taken: all of them while more
// are needed, fewer once the file is complete or refused, since nothing
// after the end (or after the fault) is looked at.
PictureReadStatus PictureReaderFeed(PictureReader* reader, const void* bytes, size_t count, size_t* used);
// How many bytes the reader can take before it decides anything new: a
// caller that reads from a file asks for at most this many, and so never
// reads beyond IEND. 0 once complete or refused.
size_t PictureReaderWants(const PictureReader* reader);

// Lays the file out in `out` and returns its size, PictureFileSize(count);
// 0 when the count is outside 0 to 256. `palette` holds `count` entries of
// four bytes; `cells` 256 bytes.
size_t EncodePicture(const void* palette, int count, const unsigned char cells[kPictureCells],
                     unsigned char out[kMaxPictureFileSize]);

// The chunk's stored CRC: the CRC-32 over the four type letters, then the
// data bytes.
uint32_t PictureChunkCrc(uint32_t type, const void* data, uint32_t length);
// The type word of four letters, e.g. PictureChunkType("IHDR"): the letters
// as they lie, so it compares equal to a type read from a file.
uint32_t PictureChunkType(const char letters[4]);
// Big-endian 32-bit values as the file stores them.
uint32_t ReadBigEndian32(const unsigned char bytes[4]);
void WriteBigEndian32(uint32_t value, unsigned char bytes[4]);

#endif
