// The editing handlers: a left press paints a cell or, as the second press of
// a double click on it, erases it; a right press takes the next colour; Up
// and Down step through the built-in palettes. Each change ends with the view
// refresh, so the window shows it before the handler returns.
#include "picture/editing.h"

#include "display/render.h"
#include "display/view_geometry.h"
#include "picture/palettes.h"
#include "picture/picture.h"

#include <windows.h>

// The class has no double-click style, so the second press of a double click
// is another WM_LBUTTONDOWN and is recognised here.
int OnLButtonDown(HWND window, WPARAM, LPARAM lParam)
{
    const DWORD now = GetTickCount();
    // Each coordinate word is read unsigned: a point left of or above the
    // client area comes out large and misses the grid.
    const int x = LOWORD(lParam);
    const int y = HIWORD(lParam);
    // Division truncates toward zero, so column and row 0 reach 15 pixels
    // before the grid's first line.
    const int column = (x - kGridOrigin) / kCellPitch;
    const int row = (y - kGridOrigin) / kCellPitch;
    if (column < 0 || column >= kGridCells || row < 0 || row >= kGridCells)
        return 0;

    bool secondPress = false;
    if (column == g_lastClickColumn && row == g_lastClickRow) {
        // The sum wraps at 2^32 as the tick count does.
        const DWORD deadline = DWORD(g_lastClickTime + GetDoubleClickTime());
        secondPress = now < deadline;
    }
    unsigned char& cell = g_cells[column + kGridCells * row];
    if (secondPress) {
        cell = 0;
        g_lastClickTime = 0;
        g_lastClickColumn = -1;
        g_lastClickRow = -1;
    } else {
        g_lastClickColumn = column;
        g_lastClickRow = row;
        cell = static_cast<unsigned char>(g_currentColor & 0xFF);
        g_lastClickTime = now;
    }
    RefreshView(window);
    return 0;
}

// With no palette entries there is no next colour, and the current one stays.
int OnRButtonDown(HWND window, WPARAM, LPARAM)
{
    if (g_paletteCount > 0)
        g_currentColor = (g_currentColor + 1) % g_paletteCount;
    RefreshView(window);
    return 0;
}

int OnNextPreset(HWND window, WPARAM, LPARAM)
{
    g_presetIndex = NextPresetNumber(g_presetIndex);
    ApplyPalettePreset(g_presetIndex);
    RefreshView(window);
    return 0;
}

int OnPreviousPreset(HWND window, WPARAM, LPARAM)
{
    g_presetIndex = PreviousPresetNumber(g_presetIndex);
    ApplyPalettePreset(g_presetIndex);
    RefreshView(window);
    return 0;
}
