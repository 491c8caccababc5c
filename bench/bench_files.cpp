// Writing and reading a picture with a full 256-entry palette: in memory
// through the format, and to and from a file in a temporary folder as Save
// and Open do, without their boxes. Far from mattering to a user; these
// guard against a regression such as a per-byte write or read, or a table
// rebuilt per chunk.
#include "files/read_picture.h"
#include "files/picture_format.h"
#include "files/safe_replace.h"
#include "temp_folder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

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

// Puts the picture in the file at `path` as Save does; false, with the
// benchmark told why, when that fails.
bool PutPicture(benchmark::State& state, const std::string& path, const FullPicture& picture)
{
    if (!ReplaceFileSafely(path.c_str(), picture.bytes, DWORD(picture.size))) {
        state.SkipWithError("the picture could not be saved");
        return false;
    }
    return true;
}

void BM_ReplacePictureFile(benchmark::State& state)
{
    static const FullPicture picture;
    const TempFolder folder("bench");
    const std::string path = folder / "test.s";
    for (auto _ : state) {
        if (!PutPicture(state, path, picture))
            return;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}
BENCHMARK(BM_ReplacePictureFile);

void BM_ReadPictureFromFile(benchmark::State& state)
{
    static const FullPicture picture;
    const TempFolder folder("bench");
    const std::string path = folder / "test.s";
    if (!PutPicture(state, path, picture))
        return;
    PictureData read;
    for (auto _ : state) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE, nullptr);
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
