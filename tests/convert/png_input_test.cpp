// The converter's PNG input on hostile files: memory and reading stay
// bounded whatever a chunk claims and however far the image data inflates,
// libpng's reason reaches the one line, and opacity is judged on the full
// 16-bit value.
#include "convert_run.h"
#include "file_test_support.h"
#include "png_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <functional>

namespace {

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A 16 by 16 8-bit grey header, and its rows (filter byte 0, then the
// pixels) as the image data's uncompressed bytes.
std::string GreyHeader()
{
    return kSignature + ChunkBytes("IHDR", BigEndian32(16) + BigEndian32(16) + std::string("\x08\x00\x00\x00\x00", 5));
}

std::string GreyRows()
{
    std::string rows;
    for (int y = 0; y < 16; ++y)
        rows += '\0' + std::string(16, char(y * 16));
    return rows;
}

std::string Compressed(const std::string& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()));
    out.resize(size);
    return out;
}

std::string GreyPng(const std::string& chunksAfterHeader = std::string())
{
    return GreyHeader() + chunksAfterHeader + ChunkBytes("IDAT", Compressed(GreyRows())) + ChunkBytes("IEND", "");
}

// A chunk's length and type, as a file claiming `length` bytes starts it.
std::string ChunkStart(const char type[4], uint32_t length)
{
    return BigEndian32(length) + std::string(type, 4);
}

// The rows, then zeros without end in the same stream: `compressed` bytes
// of a zlib stream that inflates a thousand times larger.
std::string ImageDataInflatingTo(size_t compressed)
{
    z_stream stream = {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string rows = GreyRows();
    std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    // Deflates `size` bytes at `in`, or finishes the stream for none.
    auto pump = [&](const char* in, size_t size) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        stream.avail_in = uInt(size);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, size ? Z_NO_FLUSH : Z_FINISH);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    pump(rows.data(), rows.size());
    while (out.size() < compressed)
        pump(zeros.data(), zeros.size());
    pump(nullptr, 0);
    deflateEnd(&stream);
    return out;
}

// A 16-bit RGBA PNG, every pixel opaque but cell 100, whose alpha is `alpha`.
std::string Rgba16With(uint16_t alpha)
{
    PngLayout layout;
    layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    layout.bitDepth = 16;
    for (int i = 0; i < 256; ++i)
        layout.samples.insert(layout.samples.end(), {uint16_t(257 * (i % 7)), 0, 65535, uint16_t(i == 100 ? alpha : 65535)});
    return MakePng(layout);
}

std::string GreyAlpha16With(uint16_t alpha)
{
    PngLayout layout;
    layout.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    layout.bitDepth = 16;
    for (int i = 0; i < 256; ++i)
        layout.samples.insert(layout.samples.end(), {uint16_t(257 * (i % 3)), uint16_t(i == 7 ? alpha : 65535)});
    return MakePng(layout);
}

struct HostilePng {
    const char* name;
    std::function<std::string()> make;
    const char* reason;  // what the one line says after the input's name
};

void PrintTo(const HostilePng& c, std::ostream* out)
{
    *out << c.name;
}

class PngInputRefuses : public ::testing::TestWithParam<HostilePng> {};

TEST_P(PngInputRefuses, WithTheReasonInOneLine)
{
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder / "in.png", GetParam().make()));
    const ChildResult run = Convert({folder / "in.png", folder / "out.s"});
    EXPECT_EQ(Exited(1), run.status);
    EXPECT_EQ(0u, run.errors.find("pixmora-convert: " + (folder / "in.png") + ": " + GetParam().reason)) << run.errors;
    EXPECT_EQ(1, std::count(run.errors.begin(), run.errors.end(), '\n')) << run.errors;
    EXPECT_EQ(std::vector<std::string>{"in.png"}, FolderEntries(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngInputRefuses,
    ::testing::Values(
        HostilePng{"UnknownCriticalChunkAfterTheImage",
                   [] {
                       const std::string png = GreyPng();
                       return png.substr(0, png.size() - 12) + ChunkBytes("ABCD", "xy") + png.substr(png.size() - 12);
                   },
                   "damaged: ABCD"},
        HostilePng{"EndsEarly", [] { return GreyPng().substr(0, 60); }, "damaged: the file ends early"},
        HostilePng{"ImageDataInflatingWithoutEnd",
                   [] {
                       return GreyHeader() + ChunkBytes("IDAT", ImageDataInflatingTo(300 * 1000)) + ChunkBytes("IEND", "");
                   },
                   "damaged: larger than 262144 bytes"},
        HostilePng{"Alpha16Of65534", [] { return Rgba16With(65534); }, "a pixel is not fully opaque"},
        HostilePng{"Alpha16Of65407", [] { return Rgba16With(65407); }, "a pixel is not fully opaque"},
        HostilePng{"GreyAlpha16Of65407", [] { return GreyAlpha16With(65407); }, "a pixel is not fully opaque"}),
    [](const ::testing::TestParamInfo<HostilePng>& info) { return info.param.name; });

TEST(PngInput, FullSixteenBitAlphaIsOpaque)
{
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder / "in.png", Rgba16With(65535)));
    const ChildResult run = Convert({folder / "in.png", folder / "out.s"});
    EXPECT_EQ("", run.errors);
    EXPECT_EQ(Exited(0), run.status);
}

// AddressSanitizer reserves far more address space than any such limit.
bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

constexpr long kAddressSpaceKilobytes = 256 * 1024;

// The ancillary chunks libpng would allocate for: a 104-byte file whose
// chunk claims 2 GiB is refused for ending early, within a small address
// space, not for a lack of memory.
class PngInputMemory : public ::testing::TestWithParam<const char*> {};

TEST_P(PngInputMemory, StaysSmallWhateverAChunkClaims)
{
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit under test";
    TempFolder folder;
    const std::string png = GreyPng(ChunkStart(GetParam(), 0x7fffffff) + std::string("k\0v", 3));
    ASSERT_TRUE(WriteBytes(folder / "in.png", png));
    const ChildResult run = ConvertWithAddressSpace(kAddressSpaceKilobytes, {folder / "in.png", folder / "out.s"});
    EXPECT_EQ(Exited(1), run.status);
    EXPECT_EQ("pixmora-convert: " + (folder / "in.png") + ": damaged: the file ends early\n", run.errors);
}

INSTANTIATE_TEST_SUITE_P(Chunks, PngInputMemory, ::testing::Values("tEXt", "zTXt", "iTXt", "sPLT", "sCAL", "pCAL"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Real metadata, well within the bound, does not change the picture.
TEST(PngInput, SkipsMetadataWithinTheBound)
{
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit under test";
    TempFolder folder;
    const std::string metadata = ChunkBytes("tEXt", "Comment" + std::string(1, '\0') + std::string(100000, 'c'))
        + ChunkBytes("zTXt", "Comment" + std::string(2, '\0') + Compressed(std::string(1 << 20, 'z')))
        + ChunkBytes("iTXt", "XML:com.adobe.xmp" + std::string(5, '\0') + std::string(50000, 'x'))
        + ChunkBytes("iCCP", std::string("profile\0\0", 9) + Compressed(std::string(3000, 'p')))
        + ChunkBytes("pHYs", std::string(9, '\x01')) + ChunkBytes("prVt", "private");
    ASSERT_TRUE(WriteBytes(folder / "plain.png", GreyPng()));
    ASSERT_TRUE(WriteBytes(folder / "rich.png", GreyPng(metadata)));
    ASSERT_EQ(Exited(0), Convert({folder / "plain.png", folder / "plain.s"}).status);
    const ChildResult run = ConvertWithAddressSpace(kAddressSpaceKilobytes, {folder / "rich.png", folder / "rich.s"});
    EXPECT_EQ("", run.errors);
    ASSERT_EQ(Exited(0), run.status);
    EXPECT_EQ(ReadBytes(folder / "plain.s"), ReadBytes(folder / "rich.s"));
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

// PNG streams a writer makes as it goes, too long to hold.
struct PipedPng {
    const char* name;
    void (*write)(int fd);  // writes until the reader goes or the stream ends
};

void PrintTo(const PipedPng& c, std::ostream* out)
{
    *out << c.name;
}

// A well-formed 2 GiB tEXt chunk, its CRC right, in an otherwise good file.
void TwoGigabyteTextChunk(int fd)
{
    const uint32_t length = 0x7fffffff;
    const std::string start = "Comment" + std::string(1, '\0');
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>("tEXt"), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(start.data()), uInt(start.size()));
    if (!WriteAll(fd, GreyHeader() + ChunkStart("tEXt", length) + start))
        return;
    const std::string block(1 << 16, 't');
    for (uint32_t left = length - uint32_t(start.size()); left > 0;) {
        const uint32_t part = left < block.size() ? left : uint32_t(block.size());
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), part);
        if (!WriteAll(fd, block.substr(0, part)))
            return;
        left -= part;
    }
    WriteAll(fd, BigEndian32(uint32_t(crc)) + ChunkBytes("IDAT", Compressed(GreyRows())) + ChunkBytes("IEND", ""));
}

// Image data that never ends: the rows, then stored deflate blocks of zeros
// for as long as anyone reads.
void EndlessImageData(int fd)
{
    auto stored = [](const std::string& data) {
        const uint16_t size = uint16_t(data.size());
        return std::string{'\0', char(size & 0xFF), char(size >> 8), char(~size & 0xFF), char((~size >> 8) & 0xFF)} + data;
    };
    if (!WriteAll(fd, GreyHeader() + ChunkBytes("IDAT", std::string("\x78\x01", 2) + stored(GreyRows()))))
        return;
    const std::string more = ChunkBytes("IDAT", stored(std::string(65535, '\0')));
    while (WriteAll(fd, more)) {
    }
}

class PngInputFromAPipe : public ::testing::TestWithParam<PipedPng> {};

TEST_P(PngInputFromAPipe, StopsAtTheBound)
{
    TempFolder folder;
    const std::string fifo = folder / "in.png";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ChildProcess writer;
    ASSERT_TRUE(writer.Fork([&] {
        const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return 1;
        GetParam().write(fd);
        return 0;
    }));
    const ChildResult run = Convert({fifo, folder / "out.s"}, 30000);
    EXPECT_EQ(Exited(1), run.status);
    EXPECT_EQ("pixmora-convert: " + fifo + ": damaged: larger than 262144 bytes\n", run.errors);
    writer.End();
}

INSTANTIATE_TEST_SUITE_P(Streams, PngInputFromAPipe,
                         ::testing::Values(PipedPng{"TwoGigabyteTextChunk", TwoGigabyteTextChunk},
                                           PipedPng{"EndlessImageData", EndlessImageData}),
                         [](const ::testing::TestParamInfo<PipedPng>& info) { return info.param.name; });

}  // namespace
