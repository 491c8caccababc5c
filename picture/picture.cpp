#include "picture/picture.h"

#include <string.h>

// Static initialisation gives every start value: no code runs for them.
unsigned char g_cells[256];
COLORREF g_palette[256];
int g_paletteCount = 0;
int g_currentColor = 0;
int g_presetIndex = 0;
int g_lastClickColumn = -1;
int g_lastClickRow = -1;
DWORD g_lastClickTime = 0;

void ClearCells()
{
    memset(g_cells, 0, sizeof g_cells);
}
