// Window classes: RegisterClassA and the lookup of a class by name or atom.
#include "test_hooks.h"
#include "window.h"

#include <windows.h>

#include <strings.h>

#include <deque>

namespace {

// Classes are never unregistered, and a deque keeps each one at its address.
std::deque<CoreWindowClass> g_classes;
// Local atoms count up from here, as the system's own string atoms do.
const ATOM kFirstAtom = 0xC000;

}  // namespace

const CoreWindowClass* CoreFindClass(LPCSTR name)
{
    if (!name)
        return nullptr;
    for (const CoreWindowClass& c : g_classes) {
        if (IS_INTRESOURCE(name) ? c.atom == ATOM(uintptr_t(name)) : strcasecmp(c.className.c_str(), name) == 0)
            return &c;
    }
    return nullptr;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass)
{
    if (CoreTakeRegisterClassFailure())
        return 0;
    if (!lpWndClass || !lpWndClass->lpfnWndProc || !lpWndClass->lpszClassName || IS_INTRESOURCE(lpWndClass->lpszClassName))
        return 0;
    // Class names compare without regard to case.
    if (CoreFindClass(lpWndClass->lpszClassName))
        return 0;

    g_classes.emplace_back();
    CoreWindowClass& c = g_classes.back();
    c.atom = ATOM(kFirstAtom + g_classes.size() - 1);
    c.fields = *lpWndClass;
    c.className = lpWndClass->lpszClassName;
    c.fields.lpszClassName = c.className.c_str();
    if (lpWndClass->lpszMenuName && !IS_INTRESOURCE(lpWndClass->lpszMenuName)) {
        c.menuName = lpWndClass->lpszMenuName;
        c.fields.lpszMenuName = c.menuName.c_str();
    }
    return c.atom;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSA lpWndClass)
{
    const CoreWindowClass* c = CoreFindClass(lpClassName);
    if (!c || !lpWndClass)
        return FALSE;
    *lpWndClass = c->fields;
    return TRUE;
}
