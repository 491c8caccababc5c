#include "test_window.h"

#include <gtest/gtest.h>

TestWindowLog g_log;

bool operator==(const SeenMessage& a, const SeenMessage& b)
{
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

void PrintTo(const SeenMessage& m, std::ostream* out)
{
    *out << std::hex << "{0x" << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << "}" << std::dec;
}

std::vector<SeenMessage> PostedMessages(HWND window, std::vector<HeadlessStep> steps)
{
    steps.push_back(HeadlessCall([] { PostQuitMessage(0); }));
    HeadlessSetScript(std::move(steps));
    std::vector<SeenMessage> posted;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
        EXPECT_EQ(window, m.hwnd);
        posted.push_back(SeenMessage{m.message, m.wParam, m.lParam});
    }
    return posted;
}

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

void PrintTo(HostShow show, std::ostream* out)
{
    static const char* const kNames[] = {"Hide", "Show", "Minimized", "Maximized", "Restored"};
    *out << kNames[static_cast<int>(show)];
}

void PrintTo(const HeadlessShow& s, std::ostream* out)
{
    PrintTo(s.show, out);
}
