// Device contexts on a window's client image, for the painting family.
//
// The drawing family implements these; the window family calls them from
// GetDC and BeginPaint. The client image is 32 bits a pixel, 0x00RRGGBB,
// top row first (see CoreClientImage in host.h).
#ifndef PIXMORA_CORE_WINDOW_DC_H
#define PIXMORA_CORE_WINDOW_DC_H

#include <windows.h>

#include <cstdint>
#include <vector>

// A DC that draws on `pixels` (`width` by `height`, rows `stride` bytes apart)
// and on nothing outside the `clipCount` rectangles of `clip`, which may
// overlap. The clip is copied. Every drawing call clips to it as well as to
// the image. The DC counts as a live GDI object until released.
HDC CoreCreateImageDC(uint32_t* pixels, int width, int height, int stride, const RECT* clip, int clipCount);
// What drawing on a DC from CoreCreateImageDC has changed since it was
// made: rectangles, possibly overlapping, inside its clip. Drawing that
// writes a pixel's old value again may count as a change; a blit from a DIB
// counts only the pixels it really changed.
std::vector<RECT> CoreImageDamage(HDC dc);
// Frees a DC from CoreCreateImageDC. DeleteDC refuses such a DC, as it
// refuses a window DC on Windows.
void CoreReleaseImageDC(HDC dc);

// The window family implements this one: a DC from CoreCreateImageDC on the
// whole client image of `window`, or null. GetDC calls it for a window.
HDC CoreWindowDC(HWND window);

#endif
