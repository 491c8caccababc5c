// WinMain: registers the window class, creates the main window, shows it,
// asks for the fit, and runs the message loop until the quit message.
#include "app/main_window.h"

#include "app/window_proc.h"
#include "display/dib_surface.h"

#include <windows.h>

HINSTANCE g_hInstance = nullptr;

static const char kClassName[] = "Pixmora_WindowClass";
static const WORD kIconGroupId = 101;
static const WORD kMenuId = 102;

static ATOM RegisterMainClass(HINSTANCE instance)
{
    WNDCLASSA windowClass;
    // No class styles: a quick second click arrives as another
    // WM_LBUTTONDOWN, and growing the window repaints only what it uncovers.
    windowClass.style = 0;
    windowClass.lpfnWndProc = WndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconGroupId));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // No background brush: the surface covers everything that is shown.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = MAKEINTRESOURCEA(kMenuId);
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR, int showCommand)
{
    g_hInstance = instance;
    if (!previousInstance && !RegisterMainClass(instance))
        return 0;

    // 640 by 480 is the outer size; the fit message makes the client area
    // that large once the window exists.
    HWND window = CreateWindowExA(0, kClassName, "Pixmora", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 640, 480, nullptr,
                                  nullptr, g_hInstance, nullptr);
    if (!window)
        return 0;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    PostMessageA(window, kFitMessage, 0, 0);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

int OnFitWindow(HWND window, WPARAM, LPARAM)
{
    if (!g_surface)
        return 0;
    RECT windowRect;
    RECT clientRect;
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &clientRect);
    // The frame, caption and menu bar as they are now go around the surface.
    const int width = g_surface->m_description.bmWidth + (windowRect.right - windowRect.left) -
                      (clientRect.right - clientRect.left);
    const int height = g_surface->m_description.bmHeight + (windowRect.bottom - windowRect.top) -
                       (clientRect.bottom - clientRect.top);
    MoveWindow(window, windowRect.left, windowRect.top, width, height, TRUE);
    return 0;
}
