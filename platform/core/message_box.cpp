// Message boxes: modal to their owner, shown by the backend.
#include "host.h"
#include "test_hooks.h"

// A box without a caption gets the system's own, "エラー" in code page 932.
static const char kDefaultCaption[] = "\x83\x47\x83\x89\x81\x5B";

// The symbol the style's icon bits ask for; the API gives each symbol two
// or three names of the same value. Values of the mask that name no symbol
// a box can show on its own give a box without one.
static HostBoxKind BoxKindOf(UINT style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return HostBoxKind::Error;
    case MB_ICONQUESTION:
        return HostBoxKind::Question;
    case MB_ICONEXCLAMATION:
        return HostBoxKind::Warning;
    case MB_ICONASTERISK:
        return HostBoxKind::Information;
    default:
        return HostBoxKind::Plain;
    }
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    CoreRecordMessageBoxStyle(uType);
    return HostMessageBox(hWnd, lpText ? lpText : "", lpCaption ? lpCaption : kDefaultCaption, BoxKindOf(uType));
}
