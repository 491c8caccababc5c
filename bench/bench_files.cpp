// Saving and loading a picture with a full 256-entry palette, to and from a
// file in a temporary folder. Far from mattering to a user; these guard
// against a regression such as a per-byte write or a table rebuilt per chunk.
#include "files/picture_file.h"
#include "headless.h"
#include "picture/picture.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// A folder of its own for one benchmark, removed with what it holds.
class BenchFolder {
public:
    BenchFolder()
    {
        char pattern[] = "/tmp/pixmora-bench-XXXXXX";
        if (mkdtemp(pattern))
            m_path = pattern;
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

private:
    std::string m_path;
};

void FillPicture()
{
    for (int i = 0; i < 256; ++i) {
        g_palette[i] = RGB(i, 255 - i, i / 2);
        g_cells[i] = static_cast<unsigned char>(i);
    }
    g_paletteCount = 256;
}

void BM_SavePicture(benchmark::State& state)
{
    BenchFolder folder;
    if (folder.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    FillPicture();
    const std::string name = folder.path() + "/test.s";
    for (auto _ : state) {
        SavePicture(nullptr, name.c_str());
        // Each save confirms in a box; the recorded boxes would only grow.
        HeadlessForgetBoxes();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (325 + 4 * 256));
}
BENCHMARK(BM_SavePicture);

void BM_LoadPicture(benchmark::State& state)
{
    BenchFolder folder;
    if (folder.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    FillPicture();
    const std::string name = folder.path() + "/test.s";
    SavePicture(nullptr, name.c_str());
    for (auto _ : state) {
        LoadPicture(nullptr, name.c_str());
        benchmark::DoNotOptimize(g_cells[255]);
    }
    if (g_paletteCount != 256 || g_cells[255] != 255)
        state.SkipWithError("the picture did not load back");
    state.SetBytesProcessed(int64_t(state.iterations()) * (325 + 4 * 256));
}
BENCHMARK(BM_LoadPicture);

}  // namespace
