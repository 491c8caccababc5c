#include "files/chunk.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

namespace {

// A file holding `bytes`, opened for reading.
class ChunkFile {
public:
    explicit ChunkFile(const std::string& bytes)
    {
        EXPECT_TRUE(WriteBytes(m_folder / "chunk", bytes));
        m_handle = CreateFileA((m_folder / "chunk").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_ARCHIVE, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, m_handle);
    }
    ~ChunkFile() { CloseHandle(m_handle); }
    HANDLE handle() const { return m_handle; }

private:
    PublicTempFolder m_folder;
    HANDLE m_handle;
};

// Three entries and counting cells, as the writer lays them out.
std::string GoodPicture()
{
    const COLORREF palette[3] = {RGB(1, 2, 3), RGB(40, 50, 60), RGB(255, 0, 128)};
    unsigned char cells[256];
    for (int i = 0; i < 256; ++i)
        cells[i] = static_cast<unsigned char>(i);
    return PictureFileBytes(palette, 3, cells);
}

// The bytes left in `file` after its current position.
std::string Rest(HANDLE file)
{
    std::string rest;
    char buffer[64];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        rest.append(buffer, got);
    return rest;
}

// A named pipe in a folder of its own, opened for reading with CreateFileA
// and fed by a thread that writes `prefix` and then `filler` bytes until the
// reading end is closed, as a device that never ends would.
class EndlessPipe {
public:
    EndlessPipe(const std::string& prefix, char filler)
    {
        // A write to a pipe whose reader has gone must fail, not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        const std::string path = m_folder / "pipe";
        if (mkfifo(path.c_str(), 0600) != 0) {
            ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
            return;
        }
        // A reader of our own lets the writing end open at once, and keeps the
        // pipe open until CreateFileA has its own reading end.
        const int placeholder = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        m_handle = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
        close(placeholder);
        if (fd < 0 || m_handle == INVALID_HANDLE_VALUE) {
            ADD_FAILURE() << "the pipe could not be opened";
            if (fd >= 0)
                close(fd);
            return;
        }
        m_writer = std::thread([fd, prefix, filler] {
            std::string bytes = prefix;
            const std::string more(4096, filler);
            while (write(fd, bytes.data(), bytes.size()) > 0)
                bytes = more;
            close(fd);
        });
    }
    ~EndlessPipe()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        if (m_writer.joinable())
            m_writer.join();
    }
    HANDLE handle() const { return m_handle; }

private:
    PublicTempFolder m_folder;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::thread m_writer;
};

}  // namespace

TEST(ReadPicture, ReadsNothingAfterTheEnd)
{
    const std::string good = GoodPicture();
    ChunkFile file(good + "after the end");
    PictureData picture;
    ASSERT_EQ(1, ReadPicture(file.handle(), &picture));
    EXPECT_EQ(3, picture.paletteCount);
    EXPECT_EQ(0, std::memcmp(good.data() + 33 + 8, picture.palette, 12));
    EXPECT_EQ(255, picture.cells[255]);
    EXPECT_EQ("after the end", Rest(file.handle()));
}

TEST(ReadPicture, StopsWhereTheFileIsRefused)
{
    // The cell chunk is too short: refused from its length, before its data.
    const std::string good = GoodPicture();
    const size_t cellsAt = 33 + 24;
    ChunkFile file(good.substr(0, cellsAt) + ChunkBytes("IDAT", std::string(255, 'c')));
    PictureData picture;
    picture.paletteCount = -5;
    EXPECT_EQ(0, ReadPicture(file.handle(), &picture));
    EXPECT_EQ(-5, picture.paletteCount);
    EXPECT_EQ(std::string(255, 'c') + ChunkBytes("IDAT", std::string(255, 'c')).substr(8 + 255), Rest(file.handle()));
}

TEST(ReadPicture, AnEndlessPipeIsReadOnlyToTheEndOrTheFault)
{
    PictureData picture;
    {
        EndlessPipe pipe(GoodPicture(), 'x');
        ASSERT_NE(INVALID_HANDLE_VALUE, pipe.handle());
        EXPECT_EQ(1, ReadPicture(pipe.handle(), &picture));
        EXPECT_EQ(3, picture.paletteCount);
    }
    {
        // After the header, 'x' bytes give a palette length of 0x78787878.
        EndlessPipe pipe(GoodPicture().substr(0, 33), 'x');
        ASSERT_NE(INVALID_HANDLE_VALUE, pipe.handle());
        EXPECT_EQ(0, ReadPicture(pipe.handle(), &picture));
    }
}

TEST(ChunkCrc, CoversTypeAndDataButNotLength)
{
    ChunkRecord end = {0, PictureChunkType("IEND"), nullptr, 0};
    EXPECT_EQ(0xAE426082u, ChunkCrc(&end));
    ChunkRecord emptyPalette = {0, PictureChunkType("PLTE"), nullptr, 0x11111111u};
    EXPECT_EQ(0x4BA88955u, ChunkCrc(&emptyPalette));

    // Only `length` bytes count, whatever lies beyond them.
    unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ChunkRecord six = {6, PictureChunkType("PLTE"), data, 0};
    const std::string reference = ChunkBytes("PLTE", std::string(reinterpret_cast<char*>(data), 6));
    EXPECT_EQ(reference.substr(14, 4), BigEndian32(ChunkCrc(&six)));
}

TEST(ReadChunk, ReadsAWholeChunk)
{
    ChunkFile file(ChunkBytes("IDAT", std::string(256, '\x07')));
    ChunkRecord record;
    ASSERT_EQ(1, ReadChunk(file.handle(), &record));
    EXPECT_EQ(256u, record.length);
    EXPECT_EQ(PictureChunkType("IDAT"), record.type);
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
    EXPECT_EQ(c.typeRead ? PictureChunkType("PLTE") : 0u, record.type);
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
    PublicTempFolder folder;
    const std::string path = folder / "out";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    unsigned char data[3] = {'a', 'b', 'c'};
    ChunkRecord record = {3, PictureChunkType("PLTE"), data, 0};
    record.crc = ChunkCrc(&record);
    EXPECT_EQ(1, WriteChunk(file, &record));
    ChunkRecord empty = {0, PictureChunkType("IEND"), nullptr, 0xAE426082u};
    EXPECT_EQ(1, WriteChunk(file, &empty));
    CloseHandle(file);
    EXPECT_EQ(ChunkBytes("PLTE", "abc") + ChunkBytes("IEND", ""), ReadBytes(path));
}

TEST(WriteChunk, ReportsAWriteThatFails)
{
    PublicTempFolder folder;
    const std::string path = folder / "in";
    EXPECT_TRUE(WriteBytes(path, ""));
    HANDLE readOnly = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, readOnly);
    ChunkRecord record = {0, PictureChunkType("IEND"), nullptr, 0xAE426082u};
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

    PublicTempFolder folder;
    HANDLE out = CreateFileA((folder / "copy").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_ARCHIVE, nullptr);
    EXPECT_EQ(1, WriteChunk(out, &record));
    CloseHandle(out);
    ReleaseChunkData(&record);
    EXPECT_EQ(original, ReadBytes(folder / "copy"));
}
