// The raster primitives a view refresh leans on: filling the whole 640 by
// 480 surface, copying it into a window's 32-bit client image, and the
// labels. BM_SurfaceFill, beside them in the same program, is their floor.
#include "core/window_dc.h"
#include "dib_canvas.h"

#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The size of the program's surface; each canvas here is bottom-up, as the
// surface is.
const int kWidth = 640;
const int kHeight = 480;

// Arg 0: the black background of the view (one memset per row). Arg 1: a
// colour whose three bytes differ, written as a pattern.
void BM_FillRectWholeSurface(benchmark::State& state)
{
    DibCanvas surface(kWidth, kHeight);
    if (!surface.bits) {
        state.SkipWithError("no DIB section");
        return;
    }
    HBRUSH brush = state.range(0) ? CreateSolidBrush(RGB(0x12, 0x34, 0x56))
                                  : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT all = {0, 0, kWidth, kHeight};
    for (auto _ : state) {
        FillRect(surface.dc, &all, brush);
        benchmark::DoNotOptimize(surface.bits);
        benchmark::ClobberMemory();
    }
    DeleteObject(brush);
}
BENCHMARK(BM_FillRectWholeSurface)->Arg(0)->Arg(1);

void BM_BitBltSurfaceToClientImage(benchmark::State& state)
{
    DibCanvas surface(kWidth, kHeight);
    if (!surface.bits) {
        state.SkipWithError("no DIB section");
        return;
    }
    std::vector<uint32_t> client(size_t(kWidth) * kHeight);
    const RECT whole = {0, 0, kWidth, kHeight};
    HDC window = CoreCreateImageDC(client.data(), kWidth, kHeight, kWidth * 4, &whole, 1);
    for (auto _ : state) {
        BitBlt(window, 0, 0, kWidth, kHeight, surface.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(client.data());
        benchmark::ClobberMemory();
    }
    CoreReleaseImageDC(window);
}
BENCHMARK(BM_BitBltSurfaceToClientImage);

// The 64 label outputs of one view, two characters each, transparent.
void BM_TextOutLabels(benchmark::State& state)
{
    DibCanvas surface(kWidth, kHeight);
    if (!surface.bits) {
        state.SkipWithError("no DIB section");
        return;
    }
    SetBkMode(surface.dc, TRANSPARENT);
    SetTextColor(surface.dc, RGB(255, 255, 255));
    for (auto _ : state) {
        for (int k = 0; k < 32; ++k) {
            TextOutA(surface.dc, 50 + 16 * k, 30, "16", 2);
            TextOutA(surface.dc, 51 + 16 * k, 30, "16", 2);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextOutLabels);

}  // namespace
