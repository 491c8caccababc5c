#include "test_window.h"

#include <gtest/gtest.h>

TestWindowLog g_log;

static const char kTestClass[] = "PlatformTestWindow";

static LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_log.messages.push_back({message, wParam, lParam});
    if (message == WM_CREATE)
        return g_log.createResult;
    if (message != WM_PAINT || g_log.paintByDefault)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    g_log.paints.push_back({paint.rcPaint, paint.fErase});
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(g_log.paintColour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
}

void RegisterTestClass(UINT classStyle, HBRUSH background)
{
    WNDCLASSA windowClass = {};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = kTestClass;
    ASSERT_NE(0, RegisterClassA(&windowClass));
}

HWND MakeTestWindow(int x, int y, int width, int height)
{
    return CreateWindowExA(0, kTestClass, "test", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

HWND MakeShownTestWindow(int width, int height)
{
    HWND window = MakeTestWindow(10, 10, width, height);
    EXPECT_NE(nullptr, window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    g_log.messages.clear();
    g_log.paints.clear();
    return window;
}

int CountSeen(UINT message)
{
    int count = 0;
    for (const SeenMessage& m : g_log.messages)
        count += m.message == message;
    return count;
}

uint32_t ClientPixel(HWND window, int x, int y)
{
    const HeadlessImage image = HeadlessClientImage(window);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the client image";
        return 0xFFFFFFFF;
    }
    return image.pixels[size_t(y) * image.width + x];
}
