#include "display/render.h"

#include "display/dib_surface.h"
#include "display/view_geometry.h"
#include "files/picture_format.h"
#include "picture/picture.h"

#include <string.h>

static const COLORREF kGridGrey = 0x00808080;
static const COLORREF kWhite = 0x00FFFFFF;
static const COLORREF kBlack = 0x00000000;
// The background, which the cells beyond the palette show: the colour the
// format gives them, which the stock black brush paints.
static_assert(kBeyondPaletteEntry == 0x00000000, "the background is the colour of cells beyond the palette");

static void DrawGrid(HDC dc)
{
    HPEN grey = CreatePen(PS_SOLID, 1, kGridGrey);
    HGDIOBJ previousPen = SelectObject(dc, grey);
    // LineTo stops short of its end point, so the lines end at 305 and the
    // corner (306, 306) stays background.
    for (int v = kGridOrigin; v <= kGridEnd; v += kCellPitch) {
        MoveToEx(dc, v, kGridOrigin, NULL);
        LineTo(dc, v, kGridEnd);
        MoveToEx(dc, kGridOrigin, v, NULL);
        LineTo(dc, kGridEnd, v);
    }
    SelectObject(dc, previousPen);
    DeleteObject(grey);
}

// Column numbers 1 to 16 above the grid, row letters A to P to its left.
// Each is drawn twice, the second time a pixel to the right, which in
// transparent mode widens every stroke of the default font by one pixel.
static void DrawLabels(HDC dc)
{
    char text[16];
    for (int k = 0; k < kGridCells; ++k) {
        const int along = kGridOrigin + kCellPitch * k;
        wsprintfA(text, "%2d", k + 1);
        TextOutA(dc, along, kLabelOffset, text, 2);
        TextOutA(dc, along + 1, kLabelOffset, text, 2);
        wsprintfA(text, "%c", 'A' + k);
        TextOutA(dc, kLabelOffset, along, text, 1);
        TextOutA(dc, kLabelOffset + 1, along, text, 1);
    }
}

// The white ring two pixels clear of the swatch of the current colour; it is
// drawn even when that colour has no swatch. From colour 19 on it lies past
// the surface's right edge; past the 256 slots nothing can hold such a
// colour, and skipping it there keeps the position from overflowing.
static void DrawSelectionFrame(HDC dc)
{
    if (g_currentColor < 0 || g_currentColor > 255)
        return;
    const int left = FrameLeft(g_currentColor);
    RECT frame;
    SetRect(&frame, left, kFrameTop, left + kFrameSize, kFrameTop + kFrameSize);
    FrameRect(dc, &frame, (HBRUSH)GetStockObject(WHITE_BRUSH));
}

// One brush per palette entry, used for its swatch and for every cell that
// holds its index. Cells at or above the count match no entry and so show
// the background, the colour of kBeyondPaletteEntry.
static void DrawEntry(HDC dc, int index)
{
    HBRUSH brush = CreateSolidBrush(g_palette[index]);
    HGDIOBJ previousBrush = SelectObject(dc, brush);

    RECT rect;
    const int swatchLeft = SwatchLeft(index);
    SetRect(&rect, swatchLeft, kSwatchTop, swatchLeft + kSwatchSize, kSwatchTop + kSwatchSize);
    FillRect(dc, &rect, brush);

    // The cells that hold the index, from the top row down and each row
    // from the left. memchr compares many cells at once, which keeps a
    // render at 256 entries at about 22 microseconds; comparing cell by cell
    // took about 36 (BM_RenderPicture/256).
    const unsigned char* const end = g_cells + kGridCells * kGridCells;
    for (const unsigned char* cell = g_cells;
         (cell = static_cast<const unsigned char*>(memchr(cell, index, size_t(end - cell)))) != NULL; ++cell) {
        const int at = int(cell - g_cells);
        const int left = CellLeft(at % kGridCells);
        const int top = CellTop(at / kGridCells);
        SetRect(&rect, left, top, left + kCellSize, top + kCellSize);
        FillRect(dc, &rect, brush);
    }

    SelectObject(dc, previousBrush);
    DeleteObject(brush);
}

int RenderPicture(HWND window)
{
    (void)window;
    if (!g_surface)
        return 0;
    HDC dc = g_surface->m_memoryDc;

    SetTextColor(dc, kWhite);
    SetBkColor(dc, kBlack);
    SetBkMode(dc, TRANSPARENT);

    RECT whole;
    SetRect(&whole, 0, 0, g_surface->m_description.bmWidth, g_surface->m_description.bmHeight);
    FillRect(dc, &whole, (HBRUSH)GetStockObject(BLACK_BRUSH));

    DrawGrid(dc);
    DrawLabels(dc);
    DrawSelectionFrame(dc);
    // The count is at most the 256 slots; the bound is kept here as well so
    // that a bad count can never read past the palette.
    for (int i = 0; i < g_paletteCount && i < 256; ++i)
        DrawEntry(dc, i);
    return 0;
}

void RefreshView(HWND window)
{
    RenderPicture(window);
    InvalidateRect(window, NULL, FALSE);
    UpdateWindow(window);
}
