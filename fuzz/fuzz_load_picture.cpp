// Hands arbitrary bytes to the picture reader. It must never crash or read
// out of bounds; its verdict, the bytes it takes and the picture it gives
// must not depend on how the input is cut into pieces, nor on a caller
// asking no more than the reader wants; and whatever it accepts must come
// back unchanged when encoded and read again.
#include "files/picture_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Outcome {
    PictureReadStatus status;
    size_t used;
    PictureData picture;
};

// Piece sizes drawn from the input itself, so that a run is reproduced
// from its input alone: xorshift seeded with the input's FNV-1a hash.
// Mostly small pieces, to cut inside fields, and now and then a long one.
class PieceSizes {
public:
    PieceSizes(const uint8_t* data, size_t size)
    {
        uint64_t hash = 0xCBF29CE484222325u;
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ data[i]) * 0x100000001B3u;
        m_state = hash | 1;
    }
    size_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return (m_state & 7) == 0 ? 1 + size_t(m_state >> 8) % 2048 : 1 + size_t(m_state >> 8) % 16;
    }

private:
    uint64_t m_state;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

Outcome Finish(const PictureReader& reader, size_t used)
{
    return Outcome{reader.status, used, reader.picture};
}

Outcome FeedWhole(const uint8_t* data, size_t size)
{
    PictureReader reader;
    PictureReaderStart(&reader);
    size_t used = 0;
    PictureReaderFeed(&reader, data, size, &used);
    Check(used <= size);
    return Finish(reader, used);
}

Outcome FeedInPieces(const uint8_t* data, size_t size, PieceSizes* pieces)
{
    PictureReader reader;
    PictureReaderStart(&reader);
    size_t at = 0;
    size_t used = 0;
    while (at < size) {
        const size_t piece = std::min(pieces->Next(), size - at);
        const bool decided = reader.status != kPictureNeedMore;
        size_t taken = 0;
        PictureReaderFeed(&reader, data + at, piece, &taken);
        // All of a piece while more is needed, none once decided.
        Check(decided ? taken == 0 : taken <= piece);
        Check(reader.status != kPictureNeedMore || taken == piece);
        used += taken;
        at += piece;
    }
    return Finish(reader, used);
}

// As a file reader does: never more than the reader wants, and every byte
// asked for is taken.
Outcome FeedAsWanted(const uint8_t* data, size_t size, PieceSizes* pieces)
{
    PictureReader reader;
    PictureReaderStart(&reader);
    size_t at = 0;
    while (const size_t wants = PictureReaderWants(&reader)) {
        const size_t ask = std::min(std::min(wants, pieces->Next()), size - at);
        if (ask == 0)
            break;
        size_t taken = 0;
        PictureReaderFeed(&reader, data + at, ask, &taken);
        Check(taken == ask);
        at += taken;
    }
    Check((PictureReaderWants(&reader) == 0) == (reader.status != kPictureNeedMore));
    return Finish(reader, at);
}

void CheckSame(const Outcome& a, const Outcome& b)
{
    Check(a.status == b.status);
    Check(a.used == b.used);
    if (a.status == kPictureComplete)
        Check(std::memcmp(&a.picture, &b.picture, sizeof a.picture) == 0);
}

void CheckReencodes(const PictureData& picture)
{
    Check(picture.paletteCount >= 0 && picture.paletteCount <= kMaxPaletteEntries);
    static unsigned char file[kMaxPictureFileSize];
    const size_t size = EncodePicture(picture.palette, picture.paletteCount, picture.cells, file);
    Check(size == PictureFileSize(picture.paletteCount));
    const Outcome again = FeedWhole(file, size);
    Check(again.status == kPictureComplete && again.used == size);
    Check(again.picture.paletteCount == picture.paletteCount);
    Check(std::memcmp(again.picture.palette, picture.palette, 4 * size_t(picture.paletteCount)) == 0);
    Check(std::memcmp(again.picture.cells, picture.cells, sizeof picture.cells) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Outcome whole = FeedWhole(data, size);
    PieceSizes pieces(data, size);
    CheckSame(whole, FeedInPieces(data, size, &pieces));
    CheckSame(whole, FeedAsWanted(data, size, &pieces));
    if (whole.status == kPictureComplete)
        CheckReencodes(whole.picture);
    return 0;
}
