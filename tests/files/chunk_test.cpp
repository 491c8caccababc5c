#include "files/chunk.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A file holding `bytes`, opened for reading.
class ChunkFile {
public:
    explicit ChunkFile(const std::string& bytes)
    {
        WriteBytes(m_folder / "chunk", bytes);
        m_handle = CreateFileA((m_folder / "chunk").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_ARCHIVE, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, m_handle);
    }
    ~ChunkFile() { CloseHandle(m_handle); }
    HANDLE handle() const { return m_handle; }

private:
    TempFolder m_folder;
    HANDLE m_handle;
};

}  // namespace

TEST(ChunkType, KeepsTheLettersInFileOrder)
{
    const uint32_t type = ChunkType("IHDR");
    EXPECT_EQ(0, std::memcmp(&type, "IHDR", 4));
    EXPECT_NE(ChunkType("IHDR"), ChunkType("ihdr"));
}

TEST(ChunkCrc, CoversTypeAndDataButNotLength)
{
    ChunkRecord end = {0, ChunkType("IEND"), nullptr, 0};
    EXPECT_EQ(0xAE426082u, ChunkCrc(&end));
    ChunkRecord emptyPalette = {0, ChunkType("PLTE"), nullptr, 0x11111111u};
    EXPECT_EQ(0x4BA88955u, ChunkCrc(&emptyPalette));

    // Only `length` bytes count, whatever lies beyond them.
    unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ChunkRecord six = {6, ChunkType("PLTE"), data, 0};
    const std::string reference = ChunkBytes("PLTE", std::string(reinterpret_cast<char*>(data), 6));
    EXPECT_EQ(reference.substr(14, 4), BigEndian32(ChunkCrc(&six)));
}

TEST(ReadChunk, ReadsAWholeChunk)
{
    ChunkFile file(ChunkBytes("IDAT", std::string(256, '\x07')));
    ChunkRecord record;
    ASSERT_EQ(1, ReadChunk(file.handle(), &record));
    EXPECT_EQ(256u, record.length);
    EXPECT_EQ(ChunkType("IDAT"), record.type);
    ASSERT_NE(nullptr, record.data);
    EXPECT_EQ(std::string(256, '\x07'), std::string(reinterpret_cast<char*>(record.data), 256));
    EXPECT_EQ(ChunkCrc(&record), record.crc);
    ReleaseChunkData(&record);
    EXPECT_EQ(nullptr, record.data);
}

TEST(ReadChunk, LengthZeroAllocatesNothingAndReadsTheCrcNext)
{
    ChunkFile file(ChunkBytes("IEND", "") + "rest");
    ChunkRecord record;
    ASSERT_EQ(1, ReadChunk(file.handle(), &record));
    EXPECT_EQ(0u, record.length);
    EXPECT_EQ(nullptr, record.data);
    EXPECT_EQ(0xAE426082u, record.crc);
}

TEST(ReadChunk, ReadsTheLengthBigEndian)
{
    // 00 00 01 00 is 256; read as little-endian it would be 65536 and short.
    ChunkFile file(ChunkBytes("IDAT", std::string(256, '\0')));
    ChunkRecord record;
    ASSERT_EQ(1, ReadChunk(file.handle(), &record));
    EXPECT_EQ(256u, record.length);
    ReleaseChunkData(&record);
}

// A chunk cut short at each of its fields, and what the record holds then.
struct ShortChunk {
    const char* name;
    size_t keep;  // bytes of the 14-byte chunk "PLTE" with data "ab" kept
    uint32_t length;
    bool typeRead;
    bool dataHeld;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ShortChunk& c, std::ostream* out)
{
    *out << c.name;
}


class ReadChunkShort : public ::testing::TestWithParam<ShortChunk> {};

TEST_P(ReadChunkShort, FailsAndTellsHowFarItGot)
{
    const ShortChunk& c = GetParam();
    const std::string whole = ChunkBytes("PLTE", "ab");
    ChunkFile file(whole.substr(0, c.keep));
    ChunkRecord record;
    record.crc = 0xDEADBEEF;
    EXPECT_EQ(0, ReadChunk(file.handle(), &record));
    EXPECT_EQ(c.length, record.length);
    EXPECT_EQ(c.typeRead ? ChunkType("PLTE") : 0u, record.type);
    EXPECT_EQ(c.dataHeld, record.data != nullptr);
    EXPECT_EQ(0u, record.crc);
    ReleaseChunkData(&record);
}

INSTANTIATE_TEST_SUITE_P(Fields, ReadChunkShort,
                         ::testing::Values(ShortChunk{"Empty", 0, 0, false, false},
                                           ShortChunk{"InLength", 3, 0, false, false},
                                           ShortChunk{"InType", 6, 2, false, false},
                                           ShortChunk{"InData", 9, 2, true, true},
                                           ShortChunk{"InCrc", 13, 2, true, true}),
                         [](const ::testing::TestParamInfo<ShortChunk>& info) { return info.param.name; });

TEST(ReadChunk, RefusesAHugeLengthBeforeAllocating)
{
    // The length claims 4 GiB; the file has nothing behind the type.
    ChunkFile file(BigEndian32(0xFFFFFFFFu) + "IDAT");
    ChunkRecord record;
    EXPECT_EQ(0, ReadChunk(file.handle(), &record));
    EXPECT_EQ(0xFFFFFFFFu, record.length);
    EXPECT_EQ(nullptr, record.data);
}

TEST(ReadChunk, TakesTheLongestAllowedLength)
{
    const std::string data(kMaxChunkLength, 'x');
    ChunkFile file(ChunkBytes("IDAT", data));
    ChunkRecord record;
    EXPECT_EQ(1, ReadChunk(file.handle(), &record));
    EXPECT_EQ(kMaxChunkLength, record.length);
    ReleaseChunkData(&record);

    ChunkFile tooLong(ChunkBytes("IDAT", data + "x"));
    EXPECT_EQ(0, ReadChunk(tooLong.handle(), &record));
    EXPECT_EQ(nullptr, record.data);
}

TEST(WriteChunk, WritesLengthTypeDataAndCrc)
{
    TempFolder folder;
    const std::string path = folder / "out";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    unsigned char data[3] = {'a', 'b', 'c'};
    ChunkRecord record = {3, ChunkType("PLTE"), data, 0};
    record.crc = ChunkCrc(&record);
    EXPECT_EQ(1, WriteChunk(file, &record));
    ChunkRecord empty = {0, ChunkType("IEND"), nullptr, 0xAE426082u};
    EXPECT_EQ(1, WriteChunk(file, &empty));
    CloseHandle(file);
    EXPECT_EQ(ChunkBytes("PLTE", "abc") + ChunkBytes("IEND", ""), ReadBytes(path));
}

TEST(WriteChunk, ReportsAWriteThatFails)
{
    TempFolder folder;
    const std::string path = folder / "in";
    WriteBytes(path, "");
    HANDLE readOnly = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, readOnly);
    ChunkRecord record = {0, ChunkType("IEND"), nullptr, 0xAE426082u};
    EXPECT_EQ(0, WriteChunk(readOnly, &record));
    CloseHandle(readOnly);
    EXPECT_EQ("", ReadBytes(path));
}

TEST(ReadThenWrite, RoundTripsAChunk)
{
    const std::string original = ChunkBytes("IHDR", HeaderData());
    ChunkFile in(original);
    ChunkRecord record;
    ASSERT_EQ(1, ReadChunk(in.handle(), &record));

    TempFolder folder;
    HANDLE out = CreateFileA((folder / "copy").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_ARCHIVE, nullptr);
    EXPECT_EQ(1, WriteChunk(out, &record));
    CloseHandle(out);
    ReleaseChunkData(&record);
    EXPECT_EQ(original, ReadBytes(folder / "copy"));
}
