// The whole view redraw against the floor that no redraw can beat: writing
// every byte of the surface once.
#include "display/dib_surface.h"
#include "display/render.h"
#include "picture/palettes.h"
#include "picture/picture.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const int kWidth = 640;
const int kHeight = 480;

// All 256 cells painted, in the 16 colours of the 16-colour palette.
void PaintEveryCell()
{
    ApplyPalettePreset(1);
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>((i + i / 16) % 16);
}

void BM_RenderPicture(benchmark::State& state)
{
    PaintEveryCell();
    g_surface = new DibSurface;
    if (!g_surface->Create(kWidth, kHeight, NULL)) {
        state.SkipWithError("the surface cannot be made");
        delete g_surface;
        g_surface = NULL;
        return;
    }
    for (auto _ : state) {
        RenderPicture(NULL);
        benchmark::DoNotOptimize(g_surface->m_pixels);
        benchmark::ClobberMemory();
    }
    delete g_surface;
    g_surface = NULL;
}
BENCHMARK(BM_RenderPicture);

void BM_SurfaceFill(benchmark::State& state)
{
    DibSurface surface;
    if (!surface.Create(kWidth, kHeight, NULL)) {
        state.SkipWithError("the surface cannot be made");
        return;
    }
    // 640 * 3 is a multiple of four, so the rows carry no padding.
    const size_t bytes = size_t(kWidth) * kHeight * 3;
    for (auto _ : state) {
        std::memset(surface.m_pixels, 0, bytes);
        benchmark::DoNotOptimize(surface.m_pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SurfaceFill);

}  // namespace
