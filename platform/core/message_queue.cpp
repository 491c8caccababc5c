// The thread's message queue: posted messages first, then the quit message,
// then WM_PAINT for a window that needs painting, and only then the backend
// is asked to wait for the user.
#include "window.h"

#include <windows.h>

#include <algorithm>
#include <deque>

namespace {

std::deque<MSG> g_posted;
// PostQuitMessage only raises this flag; WM_QUIT is made once every message
// posted before and after it has been taken.
bool g_quitPending = false;
int g_quitCode = 0;
// The filter of the GetMessageA that waits for the backend now, which
// CoreHasWork answers for.
struct Filter {
    HWND window = nullptr;
    UINT first = 0;
    UINT last = 0;
};
Filter g_waiting;

bool Matches(const MSG& m, HWND filter, UINT first, UINT last)
{
    if (filter && m.hwnd != filter)
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.message >= first && m.message <= last;
}

// The first posted message the filter takes, or the queue's end.
std::deque<MSG>::iterator FindPosted(HWND filter, UINT first, UINT last)
{
    return std::find_if(g_posted.begin(), g_posted.end(),
                        [&](const MSG& m) { return Matches(m, filter, first, last); });
}

bool TakePosted(MSG* out, HWND filter, UINT first, UINT last)
{
    const auto it = FindPosted(filter, first, last);
    if (it == g_posted.end())
        return false;
    *out = *it;
    g_posted.erase(it);
    return true;
}

bool TakePaint(MSG* out, HWND filter, UINT first, UINT last)
{
    for (CoreWindow* w : CoreLiveWindows()) {
        if (!w->visible || RegionEmpty(w->update))
            continue;
        const MSG paint = {w->handle, WM_PAINT, 0, 0, HostTickCount(), {0, 0}};
        if (Matches(paint, filter, first, last)) {
            *out = paint;
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg)
        return -1;
    for (;;) {
        if (TakePosted(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax))
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        // The quit message passes every filter.
        if (g_quitPending) {
            g_quitPending = false;
            *lpMsg = MSG{nullptr, WM_QUIT, WPARAM(g_quitCode), 0, HostTickCount(), {0, 0}};
            return FALSE;
        }
        if (TakePaint(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax))
            return TRUE;
        g_waiting = Filter{hWnd, wMsgFilterMin, wMsgFilterMax};
        HostWaitForInput();
    }
}

bool CoreHasWork()
{
    MSG paint;
    return FindPosted(g_waiting.window, g_waiting.first, g_waiting.last) != g_posted.end() || g_quitPending ||
           TakePaint(&paint, g_waiting.window, g_waiting.first, g_waiting.last);
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // A null window posts to the thread itself.
    if (hWnd && !CoreFindWindow(hWnd))
        return FALSE;
    g_posted.push_back(MSG{hWnd, Msg, wParam, lParam, HostTickCount(), {0, 0}});
    return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode)
{
    g_quitPending = true;
    g_quitCode = nExitCode;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    CoreWindow* w = CoreFindWindow(hWnd);
    if (!w)
        return 0;
    return w->proc(hWnd, Msg, wParam, lParam);
}

// The program reads no character messages, so key messages are reported as
// translated without making any.
BOOL WINAPI TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg)
        return FALSE;
    switch (lpMsg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    if (!lpMsg)
        return 0;
    CoreWindow* w = CoreFindWindow(lpMsg->hwnd);
    if (!w)
        return 0;
    return w->proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}
