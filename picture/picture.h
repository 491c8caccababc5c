// The picture state: the one document of the process, as module-level
// variables that exist from program start to program end.
#ifndef PIXMORA_PICTURE_H
#define PIXMORA_PICTURE_H

#include <windows.h>

// Palette index of cell (c, r) at c + 16 * r.
extern unsigned char g_cells[256];
// Slot i holds the colour of palette index i.
extern COLORREF g_palette[256];
// Entries in use: slots 0 to g_paletteCount - 1.
extern int g_paletteCount;
// The palette index that a painting press stores in a cell.
extern int g_currentColor;
// Number of the built-in palette applied last.
extern int g_presetIndex;
// The last painting press, from which a double click is recognised; column
// and row -1 (and time 0) when there is none.
extern int g_lastClickColumn;
extern int g_lastClickRow;
extern DWORD g_lastClickTime;

// Sets every cell to 0 and nothing else.
void ClearCells();

#endif
