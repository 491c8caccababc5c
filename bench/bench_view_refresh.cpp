// One whole view refresh as every edit ends with it: RenderPicture, then
// InvalidateRect and UpdateWindow, whose WM_PAINT copies the 24-bit surface
// into the window's 32-bit client image. The window is the program's own,
// made by its class and procedure, with the loop left out.
#include "app/window_proc.h"
#include "core/module.h"
#include "display/dib_surface.h"
#include "display/render.h"
#include "picture/picture.h"

#include <windows.h>

#include <benchmark/benchmark.h>

namespace {

const char kBenchClass[] = "Pixmora_BenchWindowClass";

HWND MakeProgramWindow()
{
    WNDCLASSA windowClass = {};
    if (!GetClassInfoA(CoreModuleInstance(), kBenchClass, &windowClass)) {
        windowClass.lpfnWndProc = WndProc;
        windowClass.hInstance = CoreModuleInstance();
        windowClass.lpszMenuName = MAKEINTRESOURCEA(102);
        windowClass.lpszClassName = kBenchClass;
        if (!RegisterClassA(&windowClass))
            return nullptr;
    }
    HWND window = CreateWindowExA(0, kBenchClass, "Pixmora", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 640, 480,
                                  nullptr, nullptr, CoreModuleInstance(), nullptr);
    if (!window)
        return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // The fit, as the loop would deliver it: the client area becomes the
    // surface's 640 by 480.
    SendMessageA(window, WM_USER, 0, 0);
    UpdateWindow(window);
    return window;
}

void BM_ViewRefresh(benchmark::State& state)
{
    HWND window = MakeProgramWindow();
    if (!window) {
        state.SkipWithError("the program's window cannot be made");
        return;
    }
    // Every cell painted, so the render does its most work.
    for (int i = 0; i < 256; ++i)
        g_cells[i] = static_cast<unsigned char>(i % g_paletteCount);
    RECT client;
    GetClientRect(window, &client);
    if (client.right != 640 || client.bottom != 480)
        state.SkipWithError("the window was not fitted to the surface");

    for (auto _ : state) {
        RefreshView(window);
        benchmark::ClobberMemory();
    }
    SendMessageA(window, WM_CLOSE, 0, 0);
}
BENCHMARK(BM_ViewRefresh);

}  // namespace
