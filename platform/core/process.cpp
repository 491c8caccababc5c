// The process calls: the pseudo handle of the current process and the count
// of its GDI objects, which tests read to find leaks.
#include "gdi.h"

// The process's pseudo handle, which is -1 on Windows too.
HANDLE WINAPI GetCurrentProcess(void)
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}

// Live pens, brushes, bitmaps and DCs of this process. Pens and brushes
// whose deletion waits for deselection still count, as they still exist.
// User objects are not counted here.
DWORD WINAPI GetGuiResources(HANDLE hProcess, DWORD uiFlags)
{
    if (hProcess != GetCurrentProcess())
        return 0;
    if (uiFlags != GR_GDIOBJECTS)
        return 0;
    return DWORD(GdiLiveCount());
}
