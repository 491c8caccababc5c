// Message boxes: modal to their owner, shown by the backend.
#include "host.h"

// A box without a caption gets the system's own, "エラー" in code page 932.
static const char kDefaultCaption[] = "\x83\x47\x83\x89\x81\x5B";

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return HostMessageBox(hWnd, lpText ? lpText : "", lpCaption ? lpCaption : kDefaultCaption, uType);
}
