#include "files/read_picture.h"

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
class ReadableFile {
public:
    explicit ReadableFile(const std::string& bytes)
    {
        EXPECT_TRUE(WriteBytes(m_folder / "picture", bytes));
        m_handle = CreateFileA((m_folder / "picture").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_ARCHIVE, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, m_handle);
    }
    ~ReadableFile() { CloseHandle(m_handle); }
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
    return PictureFile(HeaderData(), PaletteData(palette, 3), CellData(cells));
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
    ReadableFile file(good + "after the end");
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
    ReadableFile file(good.substr(0, cellsAt) + ChunkBytes("IDAT", std::string(255, 'c')));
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
