// The whole view redraw against the floor that no redraw can beat: writing
// every byte of the surface once.
//
// BM_RenderPicture takes the palette's entry count: every entry costs a
// brush, a swatch and a scan of all 256 cells, so the counts from 1 to 256
// show what one entry adds on top of the fixed part of the view.
#include "display/dib_surface.h"
#include "display/render.h"
#include "picture/picture.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const int kWidth = 640;
const int kHeight = 480;

// `count` distinct colours, every one of the 256 cells painted, each entry
// used by as many cells as the count allows.
void PaintEveryCell(int count)
{
    for (int i = 0; i < count; ++i)
        g_palette[i] = RGB(i * 37 % 256, i * 91 % 256, 255 - i);
    g_paletteCount = count;
    g_currentColor = count - 1;
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>((i + i / 16) % count);
}

void BM_RenderPicture(benchmark::State& state)
{
    PaintEveryCell(int(state.range(0)));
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
BENCHMARK(BM_RenderPicture)->Arg(1)->Arg(16)->Arg(64)->Arg(128)->Arg(256);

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
