// The sizes 32-bit Windows gives the records whose sizes the program relies
// on, checked against the real headers of 32-bit MinGW-w64 by check.sh.
#include <windows.h>
#include <commdlg.h>

#include <cstddef>

static_assert(sizeof(BITMAP) == 24, "size of BITMAP");
static_assert(offsetof(OPENFILENAMEA, pvReserved) == 76, "OPENFILENAME_SIZE_VERSION_400A");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "size of BITMAPINFOHEADER");
static_assert(sizeof(WPARAM) == 4 && sizeof(LPARAM) == 4, "pointer-sized message parameters");
static_assert(sizeof(BY_HANDLE_FILE_INFORMATION) == 52, "size of BY_HANDLE_FILE_INFORMATION");
static_assert(offsetof(BY_HANDLE_FILE_INFORMATION, nNumberOfLinks) == 40, "offset of nNumberOfLinks");
