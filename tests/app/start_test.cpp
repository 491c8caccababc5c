// Starting the program: the class and window it makes, the first paint
// before the fit, the fit itself, and the early ends when the class or the
// surface cannot be had.
#include "program_run.h"

#include "core/module.h"
#include "core/resources.h"
#include "core/window.h"
#include "display/dib_surface.h"
#include "picture/picture.h"
#include "testing.h"

#include <gtest/gtest.h>

namespace {

const int kOuterWidth = 640;
const int kOuterHeight = 480;
const int kInsetsWide = 2 * kHeadlessBorder;
const int kInsetsHigh = 2 * kHeadlessBorder + kHeadlessCaption + kHeadlessMenuBar;

const ResourceMenu* ResourceMenuNumber(WORD id)
{
    for (int i = 0; i < g_resourceMenuCount; ++i) {
        if (g_resourceMenus[i].id == id)
            return &g_resourceMenus[i];
    }
    return nullptr;
}

const ResourceIconGroup* ResourceIconGroupNumber(WORD id)
{
    for (int i = 0; i < g_resourceIconGroupCount; ++i) {
        if (g_resourceIconGroups[i].id == id)
            return &g_resourceIconGroups[i];
    }
    return nullptr;
}

}  // namespace

TEST(ProgramStart, RegistersTheClassWithIconMenuCursorAndNoBackground)
{
    WNDCLASSA windowClass = {};
    const int exitCode = RunProgram({
        HeadlessCall([&] {
            ASSERT_TRUE(GetClassInfoA(CoreModuleInstance(), "Pixmora_WindowClass", &windowClass));
        }),
        HeadlessCloseBox(),
    });

    EXPECT_EQ(0, exitCode);
    EXPECT_EQ(0u, windowClass.style);
    EXPECT_EQ(0, windowClass.cbClsExtra);
    EXPECT_EQ(0, windowClass.cbWndExtra);
    EXPECT_EQ(CoreModuleInstance(), windowClass.hInstance);
    EXPECT_EQ(LoadIconA(CoreModuleInstance(), MAKEINTRESOURCEA(101)), windowClass.hIcon);
    EXPECT_NE(nullptr, windowClass.hIcon);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), windowClass.hCursor);
    EXPECT_NE(nullptr, windowClass.hCursor);
    EXPECT_EQ(nullptr, windowClass.hbrBackground);
    EXPECT_EQ(MAKEINTRESOURCEA(102), windowClass.lpszMenuName);
    EXPECT_STREQ("Pixmora_WindowClass", windowClass.lpszClassName);
}

TEST(ProgramStart, CreatesTheWindowWithTitleStyleMenuAndIcon)
{
    char title[32] = {};
    LONG style = 0;
    LONG exStyle = -1;
    HMENU menuHandle = nullptr;
    const std::vector<HostMenuItem>* menu = nullptr;
    const HostIcon* icon = nullptr;
    RunProgram({
        HeadlessCall([&] {
            HWND window = HeadlessMainWindow();
            GetWindowTextA(window, title, sizeof title);
            style = GetWindowLongA(window, GWL_STYLE);
            exStyle = GetWindowLongA(window, GWL_EXSTYLE);
            menuHandle = GetMenu(window);
            menu = HeadlessWindowMenu(window);
            icon = HeadlessWindowIcon(window);
        }),
        HeadlessCloseBox(),
    });

    EXPECT_STREQ("Pixmora", title);
    EXPECT_EQ(LONG(WS_OVERLAPPEDWINDOW | WS_VISIBLE), style);
    EXPECT_EQ(0, exStyle);
    ASSERT_NE(nullptr, ResourceMenuNumber(102));
    EXPECT_EQ(reinterpret_cast<HMENU>(const_cast<ResourceMenu*>(ResourceMenuNumber(102))), menuHandle);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(CoreHostMenu(menuHandle), menu);
    ASSERT_NE(nullptr, ResourceIconGroupNumber(101));
    EXPECT_EQ(&ResourceIconGroupNumber(101)->icon, icon);
}

// The first paint comes from WinMain's UpdateWindow, while the window still
// has its outer size of 640 by 480: only the top-left of the view fits.
TEST(ProgramStart, FirstPaintShowsTheTopLeftOfTheViewAtTheCreatedSize)
{
    int presents = 0;
    RECT firstOuter = {};
    RECT firstChanged = {};
    TestImage firstClient;
    TestImage surfaceAtFirstPaint;
    HeadlessWatchPresent([&](HWND window, const RECT& changed) {
        if (presents++ > 0)
            return;
        GetWindowRect(window, &firstOuter);
        firstChanged = changed;
        firstClient = ClientImage();
        surfaceAtFirstPaint = SurfaceImage();
    });
    RunProgram({HeadlessCloseBox()});

    ASSERT_LE(1, presents);
    EXPECT_EQ(kHeadlessDefaultLeft, firstOuter.left);
    EXPECT_EQ(kHeadlessDefaultTop, firstOuter.top);
    EXPECT_EQ(kOuterWidth, firstOuter.right - firstOuter.left);
    EXPECT_EQ(kOuterHeight, firstOuter.bottom - firstOuter.top);
    const int clientWidth = kOuterWidth - kInsetsWide;
    const int clientHeight = kOuterHeight - kInsetsHigh;
    ASSERT_EQ(clientWidth, firstClient.width);
    ASSERT_EQ(clientHeight, firstClient.height);
    EXPECT_EQ(0, firstChanged.left);
    EXPECT_EQ(0, firstChanged.top);
    EXPECT_EQ(clientWidth, firstChanged.right);
    EXPECT_EQ(clientHeight, firstChanged.bottom);
    EXPECT_TRUE(ImagesEqual(Crop(surfaceAtFirstPaint, clientWidth, clientHeight), firstClient, "first-paint"));
}

TEST(ProgramStart, FitMakesTheClientAreaTheSurfaceAndPaintsAllOfIt)
{
    RECT outer = {};
    RECT client = {};
    TestImage shown;
    TestImage surface;
    std::vector<RECT> presented;
    HeadlessWatchPresent([&](HWND, const RECT& changed) { presented.push_back(changed); });
    const int exitCode = RunProgram({
        HeadlessCall([&] {
            GetWindowRect(HeadlessMainWindow(), &outer);
            GetClientRect(HeadlessMainWindow(), &client);
            shown = ClientImage();
            surface = SurfaceImage();
        }),
        HeadlessCloseBox(),
    });

    EXPECT_EQ(0, exitCode);
    EXPECT_EQ(0, client.left);
    EXPECT_EQ(0, client.top);
    EXPECT_EQ(640, client.right);
    EXPECT_EQ(480, client.bottom);
    // The top-left corner stays where the system put it.
    EXPECT_EQ(kHeadlessDefaultLeft, outer.left);
    EXPECT_EQ(kHeadlessDefaultTop, outer.top);
    EXPECT_EQ(640 + kInsetsWide, outer.right - outer.left);
    EXPECT_EQ(480 + kInsetsHigh, outer.bottom - outer.top);
    EXPECT_TRUE(ImagesEqual(surface, shown, "after-fit"));
    // The surface is black where the window grew, as the new strips of the
    // client image start, so only their being new can make the paint
    // present them: the strip on the right and the strip at the bottom.
    ASSERT_LE(2u, presented.size());
    const RECT firstPaint = presented[0];
    auto presentedAfterFirst = [&](int x, int y) {
        for (size_t i = 1; i < presented.size(); ++i) {
            const RECT& r = presented[i];
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(presentedAfterFirst(639, 0));
    EXPECT_TRUE(presentedAfterFirst(639, 479));
    EXPECT_TRUE(presentedAfterFirst(0, 479));
    EXPECT_FALSE(presentedAfterFirst(firstPaint.right - 1, firstPaint.bottom - 1))
        << "what the first paint showed is not sent again";
}

// Right after the first paint the test paints the whole surface magenta.
// Only what the fit uncovers is painted again, so the client area ends up
// with the first paint's view where it was and magenta in the new strips.
TEST(ProgramStart, FitPaintsOnlyTheUncoveredStrips)
{
    const uint32_t kMagentaPixel = 0xFF00FF;
    int presents = 0;
    TestImage firstClient;
    HeadlessWatchPresent([&](HWND, const RECT&) {
        if (presents++ > 0)
            return;
        firstClient = ClientImage();
        RECT all = {0, 0, 640, 480};
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(g_surface->m_memoryDc, &all, magenta);
        DeleteObject(magenta);
    });
    TestImage shown;
    RunProgram({
        HeadlessCall([&] { shown = ClientImage(); }),
        HeadlessCloseBox(),
    });

    ASSERT_EQ(640, shown.width);
    ASSERT_EQ(480, shown.height);
    TestImage expected(640, 480, kMagentaPixel);
    for (int y = 0; y < firstClient.height; ++y) {
        for (int x = 0; x < firstClient.width; ++x)
            expected.at(x, y) = firstClient.at(x, y);
    }
    EXPECT_TRUE(ImagesEqual(expected, shown, "fit-strips"));
}

TEST(ProgramStart, WindowCreationSetsUpPalette2AndAnEmptyRecord)
{
    int preset = 0;
    int count = 0;
    COLORREF slot1 = 0;
    RunProgram({
        HeadlessCall([&] {
            preset = g_presetIndex;
            count = g_paletteCount;
            slot1 = g_palette[1];
        }),
        HeadlessCloseBox(),
    });

    EXPECT_EQ(2, preset);
    EXPECT_EQ(6, count);
    EXPECT_EQ(COLORREF(0x0082D3FF), slot1);
}

// Maximizing by hand: the surface keeps its size and the program draws
// nothing outside it.
TEST(ProgramStart, MaximizedWindowShowsTheSurfaceAndNothingBeyondIt)
{
    TestImage shown;
    TestImage surface;
    RunProgram({
        HeadlessSysCommand(SC_MAXIMIZE),
        HeadlessCall([&] {
            shown = ClientImage();
            surface = SurfaceImage();
        }),
        HeadlessCloseBox(),
    });

    ASSERT_EQ(kHeadlessScreenWidth - kInsetsWide, shown.width);
    ASSERT_EQ(kHeadlessScreenHeight - kInsetsHigh, shown.height);
    // Pixels the program never painted stay black.
    TestImage expected(shown.width, shown.height, 0);
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x)
            expected.at(x, y) = surface.at(x, y);
    }
    EXPECT_TRUE(ImagesEqual(expected, shown, "maximized"));
}

struct StartFailure {
    const char* name;
    void (*arrange)();
};

class ProgramStartFailure : public ::testing::TestWithParam<StartFailure> {};

// Nothing is shown, nothing is asked, nothing is left behind, and the exit
// code is 0. The empty script proves no message loop ran: waiting for input
// with no script left would abort.
TEST_P(ProgramStartFailure, EndsWithExitCode0WithoutShowingAnything)
{
    const DWORD objectsBefore = LiveGdiObjects();
    GetParam().arrange();

    EXPECT_EQ(0, RunProgram({}));
    EXPECT_EQ(0, HeadlessShowCount());
    EXPECT_EQ(nullptr, HeadlessMainWindow());
    EXPECT_EQ(nullptr, g_surface);
    EXPECT_TRUE(HeadlessBoxes().empty());
    EXPECT_EQ(objectsBefore, LiveGdiObjects());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramStartFailure,
                         ::testing::Values(StartFailure{"ClassRefused", PlatformFailNextRegisterClass},
                                           StartFailure{"SurfaceRefused", PlatformFailNextCreateDIBSection}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramStartFailure, RefusedClassCreatesNoWindowAndNoDocument)
{
    PlatformFailNextRegisterClass();
    EXPECT_EQ(0, RunProgram({}));
    // WM_CREATE never ran: the document was not set up.
    EXPECT_EQ(0, g_presetIndex);
    EXPECT_EQ(0, g_paletteCount);
}
