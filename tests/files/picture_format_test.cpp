#include "files/picture_format.h"

#include "file_test_support.h"
#include "picture_file_cases.h"
#include "files/picture_file.h"
#include "headless.h"
#include "picture/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Counts every allocation through operator new, so a test can see that the
// reader and the writer make none. The replacements stay out of line: where
// the compiler sees free() meet a new-expression it warns of a mismatch that
// is not there.
static size_t g_allocations = 0;

__attribute__((noinline)) void* operator new(size_t size)
{
    ++g_allocations;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* block) noexcept
{
    std::free(block);
}

__attribute__((noinline)) void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

namespace {

const std::string& kSignature = kPictureSignatureBytes;
// A file as the writer makes it, three entries. A function, since the
// shared tables it is made from are themselves made at start-up.
const std::string& Good()
{
    static const std::string good = PictureFile(HeaderData(), CaseEntries(3), CaseCells());
    return good;
}
// Offsets in Good(): the palette chunk starts at 33, the cell chunk at 57.
constexpr size_t kPaletteAt = 33;
constexpr size_t kCellsAt = kPaletteAt + 12 + 12;

std::string WithFlippedBit(std::string bytes, size_t at)
{
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
}

// What a reader made of a whole input.
struct Outcome {
    PictureReadStatus status;
    size_t used;
    PictureData picture;
};

// Feeds `bytes` in pieces that end at each of `cuts` (ascending), then the rest.
Outcome FeedInPieces(const std::string& bytes, const std::vector<size_t>& cuts)
{
    Outcome outcome;
    PictureReader reader;
    PictureReaderStart(&reader);
    size_t from = 0;
    outcome.used = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(bytes.size());
    for (size_t to : ends) {
        size_t used = 0;
        PictureReaderFeed(&reader, bytes.data() + from, to - from, &used);
        outcome.used += used;
        from = to;
    }
    outcome.status = reader.status;
    outcome.picture = reader.picture;
    return outcome;
}

Outcome FeedWhole(const std::string& bytes)
{
    return FeedInPieces(bytes, {});
}

Outcome FeedByteByByte(const std::string& bytes)
{
    std::vector<size_t> cuts;
    for (size_t i = 1; i < bytes.size(); ++i)
        cuts.push_back(i);
    return FeedInPieces(bytes, cuts);
}

// Reads as a file reader does: never more than the reader wants, until it
// wants nothing or the input ends. Every byte asked for must be taken.
Outcome FeedAsWanted(const std::string& bytes)
{
    Outcome outcome;
    PictureReader reader;
    PictureReaderStart(&reader);
    size_t at = 0;
    while (size_t wants = PictureReaderWants(&reader)) {
        const size_t ask = std::min(wants, bytes.size() - at);
        if (ask == 0)
            break;
        size_t used = 0;
        PictureReaderFeed(&reader, bytes.data() + at, ask, &used);
        EXPECT_EQ(ask, used) << "at byte " << at;
        at += used;
    }
    outcome.status = reader.status;
    outcome.used = at;
    outcome.picture = reader.picture;
    return outcome;
}

// Equal verdicts, equal consumption, and for a complete picture every byte
// of it equal.
void ExpectSameOutcome(const Outcome& expected, const Outcome& actual, const std::string& how)
{
    SCOPED_TRACE(how);
    EXPECT_EQ(expected.status, actual.status);
    EXPECT_EQ(expected.used, actual.used);
    if (expected.status == kPictureComplete && actual.status == kPictureComplete) {
        EXPECT_EQ(0, std::memcmp(&expected.picture, &actual.picture, sizeof expected.picture));
    }
}

// Where the fourth chunk of `bytes` ends, read from the lengths without the
// reader.
size_t EndOfFourChunks(const std::string& bytes)
{
    size_t at = kSignatureSize;
    for (int chunk = 0; chunk < 4; ++chunk) {
        const auto* length = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        at += 12 + ReadBigEndian32(length);
    }
    return at;
}

// Inputs beyond the shared tables, with the reader's exact verdict: refused
// as soon as a fault is seen, or still waiting for more.
struct VerdictCase {
    const char* name;
    std::string bytes;
    PictureReadStatus status;
    int paletteCount;  // when complete
};

void PrintTo(const VerdictCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string WithLengthAt(size_t at, uint32_t length)
{
    return Good().substr(0, at) + BigEndian32(length) + Good().substr(at + 4);
}

std::vector<VerdictCase> VerdictCases()
{
    const std::string header = HeaderData();
    return {
        {"AsWritten", Good(), kPictureComplete, 3},
        {"FullPaletteAndThreeBytes", PictureFile(header, CaseEntries(255) + "abc", CaseCells()), kPictureComplete, 255},
        {"HeaderCrcWrong", WithFlippedBit(Good(), 8 + 8 + 13), kPictureRefused, 0},
        {"PaletteDataWrong", WithFlippedBit(Good(), kPaletteAt + 9), kPictureRefused, 0},
        {"CellCrcWrong", WithFlippedBit(Good(), kCellsAt + 8 + 256 + 3), kPictureRefused, 0},
        {"EndCrcWrong", WithFlippedBit(Good(), Good().size() - 1), kPictureRefused, 0},
        {"PaletteLengthBeyondTheFile", WithLengthAt(kPaletteAt, 100000), kPictureRefused, 0},
        {"ShortCellsBeforeTheirData", Good().substr(0, kCellsAt) + BigEndian32(255) + "IDAT", kPictureRefused, 0},
        {"SignatureOnly", kSignature, kPictureNeedMore, 0},
        {"LastByteMissing", Good().substr(0, Good().size() - 1), kPictureNeedMore, 0},
        {"HeaderLengthBeyondTheFile", WithLengthAt(8, 100000), kPictureNeedMore, 0},
    };
}

class PictureReaderVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(PictureReaderVerdicts, FedWholeGivesTheVerdict)
{
    const VerdictCase& c = GetParam();
    const Outcome whole = FeedWhole(c.bytes);
    EXPECT_EQ(c.status, whole.status);
    if (c.status == kPictureComplete) {
        EXPECT_EQ(c.paletteCount, whole.picture.paletteCount);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PictureReaderVerdicts, ::testing::ValuesIn(VerdictCases()),
                         [](const ::testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// Every input of the tables: whether Open takes it and, if so, the count.
struct FormatCase {
    std::string name;
    std::string bytes;
    bool taken;
    int paletteCount;
};

void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<FormatCase> Cases()
{
    std::vector<FormatCase> cases;
    for (const AcceptedFile& file : AcceptedPictureFiles())
        cases.push_back({file.name, file.bytes, true, file.paletteCount});
    for (const DamagedFile& file : DamagedPictureFiles())
        cases.push_back({file.name, file.bytes, false, 0});
    for (const VerdictCase& c : VerdictCases())
        cases.push_back({c.name, c.bytes, c.status == kPictureComplete, c.paletteCount});
    return cases;
}

class PictureReaderCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PictureReaderCases, FedWholeTakesThePictureAndNothingAfterIt)
{
    const FormatCase& c = GetParam();
    const Outcome whole = FeedWhole(c.bytes);
    ASSERT_EQ(c.taken, whole.status == kPictureComplete);
    if (!c.taken)
        return;
    EXPECT_EQ(EndOfFourChunks(c.bytes), whole.used);
    EXPECT_EQ(c.paletteCount, whole.picture.paletteCount);
    EXPECT_EQ(CaseEntries(c.paletteCount),
              std::string(reinterpret_cast<const char*>(whole.picture.palette), 4 * size_t(c.paletteCount)));
    EXPECT_EQ(CaseCells(), std::string(reinterpret_cast<const char*>(whole.picture.cells), 256));
}

TEST_P(PictureReaderCases, AnySplitGivesTheSameOutcome)
{
    const std::string& bytes = GetParam().bytes;
    const Outcome whole = FeedWhole(bytes);
    ExpectSameOutcome(whole, FeedByteByByte(bytes), "byte by byte");
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        ExpectSameOutcome(whole, FeedInPieces(bytes, {cut}), "split at " + std::to_string(cut));
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST_P(PictureReaderCases, ReadingWhatItWantsStopsWhereItDecides)
{
    const std::string& bytes = GetParam().bytes;
    ExpectSameOutcome(FeedWhole(bytes), FeedAsWanted(bytes), "as wanted");
}

// The handle-based open and the reader take and refuse the same files, and
// an accepted file gives the same picture.
TEST_P(PictureReaderCases, AgreesWithOpeningTheFile)
{
    const FormatCase& c = GetParam();
    PublicTempFolder folder;
    EXPECT_TRUE(WriteBytes(folder / "picture.s", c.bytes));
    SetDistinctPictureState();
    const size_t boxes = HeadlessBoxes().size();
    LoadPicture(nullptr, (folder / "picture.s").c_str());

    const Outcome read = FeedWhole(c.bytes);
    const bool opened = HeadlessBoxes().size() == boxes;
    EXPECT_EQ(opened, read.status == kPictureComplete);
    if (!opened || read.status != kPictureComplete)
        return;
    EXPECT_EQ(g_paletteCount, read.picture.paletteCount);
    EXPECT_EQ(0, std::memcmp(g_palette, read.picture.palette, 4 * size_t(read.picture.paletteCount)));
    EXPECT_EQ(0, std::memcmp(g_cells, read.picture.cells, sizeof g_cells));
}

INSTANTIATE_TEST_SUITE_P(Files, PictureReaderCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// The reader decides for every reader of pictures (Open, the loader module,
// the converter), so the sweeps run here only; the others keep table cases
// that show their own part.
TEST(PictureReader, EveryTruncationNeedsMoreAndEveryBitFlipIsRefused)
{
    for (size_t size = 0; size < Good().size(); ++size)
        ASSERT_EQ(kPictureNeedMore, FeedWhole(Good().substr(0, size)).status) << "cut to " << size;
    for (size_t byte = 0; byte < Good().size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = Good();
            flipped[byte] = char(flipped[byte] ^ (1 << bit));
            // A flip in a length may make the chunk run past the file.
            ASSERT_NE(kPictureComplete, FeedWhole(flipped).status) << "byte " << byte << " bit " << bit;
        }
    }
}

TEST(PictureReader, TakesTheLongestChunkAndRefusesOneByteMore)
{
    const std::string longest =
        PictureFile(HeaderData(), CaseEntries(3), CaseCells() + std::string(kMaxChunkLength - 256, 'x'));
    const Outcome whole = FeedWhole(longest);
    EXPECT_EQ(kPictureComplete, whole.status);
    ExpectSameOutcome(whole, FeedAsWanted(longest), "as wanted");

    // Refused from the length alone: nothing of the data is asked for.
    const std::string tooLong = Good().substr(0, kCellsAt) + BigEndian32(kMaxChunkLength + 1) + "IDAT";
    const Outcome refused = FeedAsWanted(tooLong);
    EXPECT_EQ(kPictureRefused, refused.status);
    EXPECT_EQ(tooLong.size(), refused.used);
}

TEST(PictureReader, TakesNothingAfterItHasDecided)
{
    PictureReader reader;
    PictureReaderStart(&reader);
    const std::string bytes = Good() + "more";
    size_t used = 0;
    EXPECT_EQ(kPictureComplete, PictureReaderFeed(&reader, bytes.data(), bytes.size(), &used));
    EXPECT_EQ(Good().size(), used);
    EXPECT_EQ(0u, PictureReaderWants(&reader));
    const PictureData before = reader.picture;
    EXPECT_EQ(kPictureComplete, PictureReaderFeed(&reader, Good().data(), Good().size(), &used));
    EXPECT_EQ(0u, used);
    EXPECT_EQ(0, std::memcmp(&before, &reader.picture, sizeof before));

    PictureReaderStart(&reader);
    EXPECT_EQ(kPictureRefused, PictureReaderFeed(&reader, "PXMB\r\n\x1A\n" "PXMA", 12, &used));
    EXPECT_EQ(8u, used);
    EXPECT_EQ(0u, PictureReaderWants(&reader));
}

// A source that never ends, such as a pipe, is read only as far as the
// chunk limits allow before the reader decides.
TEST(PictureReader, AnEndlessSourceIsBoundedByTheChunkLimits)
{
    const size_t bound = kSignatureSize + 4 * (12 + size_t(kMaxChunkLength));
    const std::string longEnd = Good().substr(0, Good().size() - 12) + BigEndian32(kMaxChunkLength) + "IEND";
    const struct {
        const char* name;
        std::string prefix;
        char filler;
    } sources[] = {
        {"Zeros", "", '\0'},
        {"ZerosAfterTheSignature", kSignature, '\0'},
        {"AnEndOfTheLongestLength", longEnd, 'z'},
    };
    for (const auto& source : sources) {
        PictureReader reader;
        PictureReaderStart(&reader);
        std::string piece;
        size_t read = 0;
        while (size_t wants = PictureReaderWants(&reader)) {
            piece.assign(wants, source.filler);
            if (read < source.prefix.size()) {
                const size_t fromPrefix = std::min(wants, source.prefix.size() - read);
                piece.replace(0, fromPrefix, source.prefix, read, fromPrefix);
            }
            size_t used = 0;
            PictureReaderFeed(&reader, piece.data(), piece.size(), &used);
            read += used;
            ASSERT_LE(read, bound) << source.name;
        }
        EXPECT_EQ(kPictureRefused, reader.status) << source.name;
    }
}

TEST(PictureReader, AllocatesNothing)
{
    const size_t before = g_allocations;
    PictureReader reader;
    PictureReaderStart(&reader);
    for (char byte : Good())
        PictureReaderFeed(&reader, &byte, 1, nullptr);
    unsigned char out[kMaxPictureFileSize];
    const size_t size = EncodePicture(reader.picture.palette, reader.picture.paletteCount, reader.picture.cells, out);
    const size_t after = g_allocations;
    EXPECT_EQ(before, after);
    EXPECT_EQ(kPictureComplete, reader.status);
    EXPECT_EQ(Good().size(), size);
}

std::string Encoded(const void* palette, int count, const unsigned char* cells)
{
    unsigned char out[kMaxPictureFileSize];
    const size_t size = EncodePicture(palette, count, cells, out);
    return std::string(reinterpret_cast<const char*>(out), size);
}

TEST(EncodePicture, StartUpStateGivesTheKnownBytes)
{
    const unsigned char palette[] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xD3, 0x82, 0x00, 0xEA, 0x1E, 0x1A, 0x00,
                                     0xA3, 0x7F, 0x00, 0x00, 0xFF, 0xBE, 0x42, 0x00, 0xFF, 0xFF, 0xFF, 0x00};
    const unsigned char cells[256] = {};
    const std::string file = Encoded(palette, 6, cells);
    ASSERT_EQ(349u, file.size());
    EXPECT_EQ(kSignature + ChunkBytes("IHDR", HeaderData())
                  + ChunkBytes("PLTE", std::string(reinterpret_cast<const char*>(palette), sizeof palette))
                  + ChunkBytes("IDAT", std::string(256, '\0')) + ChunkBytes("IEND", ""),
              file);
    EXPECT_EQ(std::string("\x28\x2D\x0F\x53", 4), file.substr(29, 4));
    EXPECT_EQ(std::string("\x4B\x28\x5E\x9B", 4), file.substr(33 + 8 + 24, 4));
    EXPECT_EQ(std::string("\x22\xC1\x17\xC2", 4), file.substr(69 + 8 + 256, 4));
    EXPECT_EQ(std::string("\x00\x00\x00\x00IEND\xAE\x42\x60\x82", 12), file.substr(337));
}

class EncodePictureCounts : public ::testing::TestWithParam<int> {};

TEST_P(EncodePictureCounts, LaysOutTheFileAndReadsBackEqual)
{
    const int count = GetParam();
    // Top bytes set on odd entries: they are written and read as they lie.
    std::string entries = CaseEntries(count);
    for (int i = 1; i < count; i += 2)
        entries[4 * size_t(i) + 3] = char(i);
    const std::string cells = CaseCells();
    const auto* cellBytes = reinterpret_cast<const unsigned char*>(cells.data());
    const std::string file = Encoded(entries.data(), count, cellBytes);
    EXPECT_EQ(PictureFileSize(count), file.size());
    EXPECT_EQ(kSignature + ChunkBytes("IHDR", HeaderData()) + ChunkBytes("PLTE", entries) + ChunkBytes("IDAT", cells)
                  + ChunkBytes("IEND", ""),
              file);

    const Outcome read = FeedWhole(file);
    ASSERT_EQ(kPictureComplete, read.status);
    EXPECT_EQ(count, read.picture.paletteCount);
    EXPECT_EQ(entries, std::string(reinterpret_cast<const char*>(read.picture.palette), entries.size()));
    EXPECT_EQ(cells, std::string(reinterpret_cast<const char*>(read.picture.cells), 256));
}

INSTANTIATE_TEST_SUITE_P(PaletteSizes, EncodePictureCounts, ::testing::Values(0, 1, 6, 255, 256),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Entries";
                         });

TEST(EncodePicture, RefusesACountOutsideThePalette)
{
    unsigned char palette[4 * 257] = {};
    const unsigned char cells[256] = {};
    unsigned char out[kMaxPictureFileSize];
    EXPECT_EQ(0u, EncodePicture(palette, -1, cells, out));
    EXPECT_EQ(0u, EncodePicture(palette, 257, cells, out));
    EXPECT_EQ(PictureFileSize(0), EncodePicture(nullptr, 0, cells, out));
}

TEST(PictureChunkCrc, CoversTheTypeAndTheDataOnly)
{
    EXPECT_EQ(0xAE426082u, PictureChunkCrc(PictureChunkType("IEND"), nullptr, 0));
    EXPECT_EQ(0x4BA88955u, PictureChunkCrc(PictureChunkType("PLTE"), nullptr, 0));
    const char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char stored[4];
    WriteBigEndian32(PictureChunkCrc(PictureChunkType("PLTE"), data, 6), stored);
    EXPECT_EQ(ChunkBytes("PLTE", std::string(data, 6)).substr(14, 4), std::string(reinterpret_cast<char*>(stored), 4));
}

TEST(PictureChunkType, KeepsTheLettersInFileOrder)
{
    const uint32_t type = PictureChunkType("IHDR");
    EXPECT_EQ(0, std::memcmp(&type, "IHDR", 4));
    EXPECT_NE(PictureChunkType("IHDR"), PictureChunkType("ihdr"));
}

TEST(BigEndian32, MostSignificantByteFirst)
{
    const unsigned char bytes[4] = {0x00, 0x00, 0x01, 0x00};
    EXPECT_EQ(256u, ReadBigEndian32(bytes));
    unsigned char written[4];
    WriteBigEndian32(0x12345678u, written);
    EXPECT_EQ(0x12, written[0]);
    EXPECT_EQ(0x78, written[3]);
    EXPECT_EQ(0x12345678u, ReadBigEndian32(written));
}

}  // namespace

// A cell shows its entry's colour, top byte aside, and black once its index
// is at or beyond the count, whatever the slots past the count hold.
TEST(PictureCellColour, IsTheEntryOrBlackBeyondThePalette)
{
    PictureData picture = {};
    std::memset(picture.palette, 0x77, sizeof picture.palette);
    const unsigned char entries[8] = {10, 20, 30, 0xFF, 40, 50, 60, 0x12};
    std::memcpy(picture.palette, entries, sizeof entries);
    picture.paletteCount = 2;
    picture.cells[0] = 0;
    picture.cells[1] = 1;
    picture.cells[2] = 2;
    picture.cells[3] = 255;
    const struct {
        int cell;
        unsigned char rgb[3];
    } expected[] = {{0, {10, 20, 30}}, {1, {40, 50, 60}}, {2, {0, 0, 0}}, {3, {0, 0, 0}}};
    for (const auto& e : expected) {
        unsigned char rgb[3] = {1, 1, 1};
        PictureCellColour(&picture, e.cell, rgb);
        EXPECT_EQ(0, std::memcmp(e.rgb, rgb, 3)) << "cell " << e.cell;
    }
    picture.paletteCount = 0;
    unsigned char rgb[3] = {1, 1, 1};
    PictureCellColour(&picture, 0, rgb);
    EXPECT_EQ(0, rgb[0] | rgb[1] | rgb[2]) << "no palette at all";
}
