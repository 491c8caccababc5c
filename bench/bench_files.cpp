// Writing and reading a picture with a full 256-entry palette: in memory
// through the format, and to and from a file in a temporary folder as Save
// and Open do, without their boxes. Far from mattering to a user; these
// guard against a regression such as a per-byte write or read, or a table
// rebuilt per chunk.
#include "files/chunk.h"
#include "files/picture_format.h"
#include "files/safe_replace.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// A folder of its own for one benchmark, removed with what it holds, and
// the name of the picture file in it.
class BenchFolder {
public:
    BenchFolder()
    {
        char pattern[] = "/tmp/pixmora-bench-XXXXXX";
        if (mkdtemp(pattern)) {
            m_path = pattern;
            m_picture = m_path + "/test.s";
        }
    }
    ~BenchFolder()
    {
        if (m_path.empty())
            return;
        if (DIR* dir = opendir(m_path.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    unlink((m_path + "/" + name).c_str());
            }
            closedir(dir);
        }
        rmdir(m_path.c_str());
    }
    const std::string& path() const { return m_path; }
    const std::string& picture() const { return m_picture; }

private:
    std::string m_path;
    std::string m_picture;
};

constexpr size_t kFileSize = PictureFileSize(kMaxPaletteEntries);

// The bytes of a picture whose palette and cells are all different.
struct FullPicture {
    FullPicture()
    {
        for (int i = 0; i < 256; ++i) {
            palette[i] = RGB(i, 255 - i, i / 2);
            cells[i] = static_cast<unsigned char>(i);
        }
        size = EncodePicture(palette, kMaxPaletteEntries, cells, bytes);
    }
    COLORREF palette[256];
    unsigned char cells[256];
    unsigned char bytes[kMaxPictureFileSize];
    size_t size;
};

void BM_EncodePicture(benchmark::State& state)
{
    static const FullPicture picture;
    unsigned char out[kMaxPictureFileSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodePicture(picture.palette, kMaxPaletteEntries, picture.cells, out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_EncodePicture);

void BM_FeedPictureReader(benchmark::State& state)
{
    static const FullPicture picture;
    PictureReader reader;
    for (auto _ : state) {
        PictureReaderStart(&reader);
        PictureReaderFeed(&reader, picture.bytes, picture.size, nullptr);
        benchmark::DoNotOptimize(reader.picture.cells[255]);
    }
    if (reader.status != kPictureComplete || reader.picture.paletteCount != 256)
        state.SkipWithError("the picture was not read back");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_FeedPictureReader);

// Puts the picture in the folder's file as Save does; false, with the
// benchmark told why, when that fails.
bool PutPicture(benchmark::State& state, const BenchFolder& folder, const FullPicture& picture)
{
    if (folder.path().empty() || !ReplaceFileSafely(folder.picture().c_str(), picture.bytes, DWORD(picture.size))) {
        state.SkipWithError("the picture could not be saved");
        return false;
    }
    return true;
}

void BM_ReplacePictureFile(benchmark::State& state)
{
    static const FullPicture picture;
    BenchFolder folder;
    for (auto _ : state) {
        if (!PutPicture(state, folder, picture))
            return;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_ReplacePictureFile);

void BM_ReadPictureFromFile(benchmark::State& state)
{
    static const FullPicture picture;
    BenchFolder folder;
    if (!PutPicture(state, folder, picture))
        return;
    PictureData read;
    for (auto _ : state) {
        HANDLE file = CreateFileA(folder.picture().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
        const int ok = ReadPicture(file, &read);
        CloseHandle(file);
        if (!ok) {
            state.SkipWithError("the picture was not read back");
            return;
        }
        benchmark::DoNotOptimize(read.cells[255]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_ReadPictureFromFile);

}  // namespace
