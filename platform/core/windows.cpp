// Windows: creation with WM_CREATE sent inside the call, destruction with
// WM_DESTROY sent inside it, showing, and what a window says about itself.
#include "window.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Live windows by handle value. Handles count up and are never reused.
std::map<uintptr_t, std::unique_ptr<CoreWindow>> g_windows;
uintptr_t g_nextHandle = 0x10010;
bool g_hostStarted = false;
bool g_hostAvailable = false;

// What WM_CREATE carries in lParam, laid out as the API's creation record.
struct CreateRecord {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

bool StartHost()
{
    if (!g_hostStarted) {
        g_hostStarted = true;
        g_hostAvailable = HostStart();
    }
    return g_hostAvailable;
}

}  // namespace

CoreWindow* CoreFindWindow(HWND window)
{
    auto found = g_windows.find(reinterpret_cast<uintptr_t>(window));
    return found == g_windows.end() ? nullptr : found->second.get();
}

std::vector<CoreWindow*> CoreLiveWindows()
{
    std::vector<CoreWindow*> live;
    for (auto& entry : g_windows)
        live.push_back(entry.second.get());
    return live;
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam)
{
    const CoreWindowClass* windowClass = CoreFindClass(lpClassName);
    if (!windowClass || !StartHost())
        return nullptr;
    if (hMenu && !CoreHostMenu(hMenu))
        return nullptr;

    auto owned = std::make_unique<CoreWindow>();
    CoreWindow* w = owned.get();
    w->handle = reinterpret_cast<HWND>(g_nextHandle);
    g_nextHandle += 4;
    w->windowClass = windowClass;
    w->proc = windowClass->fields.lpfnWndProc;
    w->style = dwStyle & ~DWORD(WS_VISIBLE);
    w->exStyle = dwExStyle;
    w->title = lpWindowName ? lpWindowName : "";
    w->menu = hMenu ? hMenu : CoreLoadClassMenu(*windowClass);

    // With x CW_USEDEFAULT an overlapped window is placed by the system,
    // which then ignores y as well.
    const bool placed = X != CW_USEDEFAULT;
    const int left = placed ? X : 0;
    const int top = placed ? Y : 0;
    RECT outer = {left, top, left + (nWidth > 0 ? nWidth : 0), top + (nHeight > 0 ? nHeight : 0)};
    if (!HostCreateWindow(w->handle, w->title.c_str(), CoreHostMenu(w->menu), CoreHostIcon(windowClass->fields.hIcon),
                          placed, &outer))
        return nullptr;
    g_windows[reinterpret_cast<uintptr_t>(w->handle)] = std::move(owned);
    HostGetInsets(w->handle, &w->insets);
    CoreSetOuterRect(w, outer, false);

    CreateRecord record = {lpParam, hInstance, w->menu, hWndParent, nHeight, nWidth, Y, X, LONG(dwStyle),
                           lpWindowName, lpClassName, dwExStyle};
    HWND handle = w->handle;
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&record)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!CoreFindWindow(handle))
        return nullptr;  // the creation handler destroyed it
    if (dwStyle & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w)
        return FALSE;
    // A WM_DESTROY handler that destroys its own window again is told yes
    // without a second WM_DESTROY.
    if (w->destroying)
        return TRUE;
    w->destroying = true;
    SendMessageA(hWnd, WM_DESTROY, 0, 0);
    HostDestroyWindow(hWnd);
    g_windows.erase(reinterpret_cast<uintptr_t>(hWnd));
    return TRUE;
}

// To the program a window that went by itself is one that was destroyed:
// WM_DESTROY is the only word it gets, so it ends as after its own
// DestroyWindow.
void CoreWindowDestroyed(HWND window)
{
    DestroyWindow(window);
}

BOOL WINAPI IsWindow(HWND hWnd)
{
    return CoreFindWindow(hWnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    return w && w->visible ? TRUE : FALSE;
}

// What a show command asks of the backend. The commands that name no
// state of their own, the default one among them, show the window as it is.
static HostShow ShowOf(int command)
{
    switch (command) {
    case SW_HIDE:
        return HostShow::Hide;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        return HostShow::Minimized;
    case SW_SHOWMAXIMIZED:
        return HostShow::Maximized;
    case SW_RESTORE:
        return HostShow::Restored;
    default:
        return HostShow::Show;
    }
}

// The result says whether the window was visible before.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w)
        return FALSE;
    const bool wasVisible = w->visible;
    const HostShow show = ShowOf(nCmdShow);
    HostShowWindow(hWnd, show);
    if (show == HostShow::Hide) {
        w->visible = false;
        RegionClear(&w->update);
        w->erasePending = false;
        return wasVisible;
    }
    w->visible = true;
    // A window coming into view has all of its client area to paint and to
    // present.
    if (!wasVisible) {
        CoreInvalidate(w, nullptr, true);
        RegionClear(&w->unshown);
        RegionAdd(&w->unshown, RECT{0, 0, w->width, w->height}, RECT{0, 0, w->width, w->height});
    }
    return wasVisible;
}

HMENU WINAPI GetMenu(HWND hWnd)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    return w ? w->menu : nullptr;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w)
        return 0;
    if (nIndex == GWL_STYLE)
        return LONG(w->style | (w->visible ? WS_VISIBLE : 0));
    if (nIndex == GWL_EXSTYLE)
        return LONG(w->exStyle);
    return 0;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w || !lpString || nMaxCount <= 0)
        return 0;
    const size_t length = std::min(w->title.size(), size_t(nMaxCount - 1));
    std::memcpy(lpString, w->title.data(), length);
    lpString[length] = '\0';
    return int(length);
}
