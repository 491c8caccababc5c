// Classes and windows: registration, creation with WM_CREATE inside the
// call, refusal by -1, destruction with WM_DESTROY inside the call, and the
// outer and client rectangles.
#include "test_window.h"

#include "core/module.h"
#include "host.h"
#include "testing.h"

#include <gtest/gtest.h>

namespace {

// Distance from the window's outer top edge to its client area. The client height is the outer
// height less this and the bottom border.
const int kTopInset = kHeadlessBorder + kHeadlessCaption;  // no menu bar

// Gives a class the procedure that registration demands. It records nothing in g_log, so tests
// that use it check return values and window state only.
LRESULT CALLBACK UnusedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// A refused registration returns 0, and names differing only in case count as the same class.
TEST(RegisterClass, RefusesASecondClassOfTheSameNameInAnyCase)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = UnusedProc;
    windowClass.lpszClassName = "Twice";
    EXPECT_NE(0, RegisterClassA(&windowClass));
    windowClass.lpszClassName = "TWICE";
    EXPECT_EQ(0, RegisterClassA(&windowClass));
}

// Three refusals in turn: a name without a procedure, a procedure without a name, and no structure
// at all.
TEST(RegisterClass, RefusesAClassWithoutProcedureOrName)
{
    WNDCLASSA windowClass = {};
    windowClass.lpszClassName = "NoProcedure";
    EXPECT_EQ(0, RegisterClassA(&windowClass));
    windowClass.lpfnWndProc = UnusedProc;
    windowClass.lpszClassName = nullptr;
    EXPECT_EQ(0, RegisterClassA(&windowClass));
    EXPECT_EQ(0, RegisterClassA(nullptr));
}

// The failure is used up by the next call. That call must leave no class behind, or the last
// registration would be refused as a duplicate instead of succeeding.
TEST(RegisterClass, FailsOnceWhenToldTo)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = UnusedProc;
    windowClass.lpszClassName = "FailOnce";
    PlatformFailNextRegisterClass();
    EXPECT_EQ(0, RegisterClassA(&windowClass));
    WNDCLASSA found;
    EXPECT_FALSE(GetClassInfoA(nullptr, "FailOnce", &found));
    EXPECT_NE(0, RegisterClassA(&windowClass));
}

// A caller may reuse its name buffers once RegisterClassA returns. The names are writable arrays
// here so that they can be changed after registration; had the class kept the pointers, the lookup
// would find "XopiedName" and "XenuByName".
TEST(RegisterClass, KeepsItsOwnCopyOfTheNames)
{
    char name[] = "CopiedName";
    char menuName[] = "MenuByName";
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW;
    windowClass.lpfnWndProc = UnusedProc;
    windowClass.lpszClassName = name;
    windowClass.lpszMenuName = menuName;
    ASSERT_NE(0, RegisterClassA(&windowClass));
    name[0] = 'X';
    menuName[0] = 'X';

    WNDCLASSA found = {};
    // The lookup ignores case, but the name handed back has the spelling used at registration.
    ASSERT_TRUE(GetClassInfoA(nullptr, "copiedname", &found));
    EXPECT_STREQ("CopiedName", found.lpszClassName);
    EXPECT_STREQ("MenuByName", found.lpszMenuName);
    EXPECT_EQ(UINT(CS_HREDRAW), found.style);
    EXPECT_EQ(&UnusedProc, found.lpfnWndProc);
}

// The log already holds WM_CREATE when the creating call returns, with no message loop run in
// between. It is the only message logged, and the window is still hidden.
TEST(CreateWindow, SendsCreateInsideTheCallBeforeItReturns)
{
    RegisterTestClass();
    HWND window = MakeTestWindow(10, 20, 200, 100);

    ASSERT_NE(nullptr, window);
    ASSERT_EQ(1u, g_log.messages.size());
    EXPECT_EQ(UINT(WM_CREATE), g_log.messages[0].message);
    // For WM_CREATE, lParam points to the CREATESTRUCT, so it cannot be zero.
    EXPECT_NE(0, g_log.messages[0].lParam);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(window, HeadlessMainWindow());
}

// A result of -1 from WM_CREATE undoes the creation. The procedure still gets WM_DESTROY, so
// whatever it releases there is released, and the backend is left without a main window.
TEST(CreateWindow, RefusedByTheCreateHandlerDestroysTheWindowAndGivesNull)
{
    RegisterTestClass();
    g_log.createResult = -1;
    HWND window = MakeTestWindow(10, 20, 200, 100);

    EXPECT_EQ(nullptr, window);
    ASSERT_EQ(2u, g_log.messages.size());
    EXPECT_EQ(UINT(WM_CREATE), g_log.messages[0].message);
    EXPECT_EQ(UINT(WM_DESTROY), g_log.messages[1].message);
    EXPECT_EQ(nullptr, HeadlessMainWindow());
}

TEST(CreateWindow, UnknownClassGivesNullAndSendsNothing)
{
    RegisterTestClass();
    EXPECT_EQ(nullptr, CreateWindowExA(0, "NoSuchClass", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                       nullptr, nullptr));
    EXPECT_TRUE(g_log.messages.empty());
}

// The size asked for is that of the whole window: 100 + 300 gives the right edge 400, and 50 + 200
// the bottom edge 250. The client rectangle starts at its own origin and loses the borders and the
// caption, and the client image has exactly that size.
TEST(CreateWindow, GivesTheOuterRectangleAsAskedAndTheClientInsideIt)
{
    RegisterTestClass();
    HWND window = MakeTestWindow(100, 50, 300, 200);
    RECT outer;
    RECT client;
    ASSERT_TRUE(GetWindowRect(window, &outer));
    ASSERT_TRUE(GetClientRect(window, &client));

    EXPECT_EQ(100, outer.left);
    EXPECT_EQ(50, outer.top);
    EXPECT_EQ(400, outer.right);
    EXPECT_EQ(250, outer.bottom);
    EXPECT_EQ(0, client.left);
    EXPECT_EQ(0, client.top);
    EXPECT_EQ(300 - 2 * kHeadlessBorder, client.right);
    EXPECT_EQ(200 - kTopInset - kHeadlessBorder, client.bottom);
    const HeadlessImage image = HeadlessClientImage(window);
    EXPECT_EQ(client.right, image.width);
    EXPECT_EQ(client.bottom, image.height);
}

// CW_USEDEFAULT as x picks the default for both coordinates, so the 300 passed as y has no effect.
// Width and height are still taken as given.
TEST(CreateWindow, DefaultPositionIgnoresY)
{
    RegisterTestClass();
    HWND window = MakeTestWindow(CW_USEDEFAULT, 300, 640, 480);
    RECT outer;
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(kHeadlessDefaultLeft, outer.left);
    EXPECT_EQ(kHeadlessDefaultTop, outer.top);
    EXPECT_EQ(640, outer.right - outer.left);
    EXPECT_EQ(480, outer.bottom - outer.top);
}

// CreateWindowExA gets no menu of its own, so the one found must come from the class, by its
// resource number. The menu bar takes its height from the client area, not from the outer 200.
TEST(CreateWindow, ClassMenuComesFromTheModuleResources)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = UnusedProc;
    windowClass.hInstance = CoreModuleInstance();
    windowClass.lpszMenuName = MAKEINTRESOURCEA(102);
    windowClass.lpszClassName = "WithMenu";
    ASSERT_NE(0, RegisterClassA(&windowClass));
    HWND window = CreateWindowExA(0, "WithMenu", "m", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                  CoreModuleInstance(), nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_NE(nullptr, GetMenu(window));
    EXPECT_NE(nullptr, HeadlessWindowMenu(window));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(200 - kTopInset - kHeadlessMenuBar - kHeadlessBorder, client.bottom);
}

// Icons are looked up in the module passed in: 101 is found there, but not with a null instance.
// The arrow cursor is the reverse case, a system resource asked for with a null instance.
TEST(LoadIcon, ServesOnlyTheModulesOwnGroups)
{
    EXPECT_NE(nullptr, LoadIconA(CoreModuleInstance(), MAKEINTRESOURCEA(101)));
    EXPECT_EQ(nullptr, LoadIconA(CoreModuleInstance(), MAKEINTRESOURCEA(999)));
    EXPECT_EQ(nullptr, LoadIconA(nullptr, MAKEINTRESOURCEA(101)));
    EXPECT_NE(nullptr, LoadCursorA(nullptr, IDC_ARROW));
}

// The single logged message also shows that a window from MakeShownTestWindow starts with an empty
// log, WM_CREATE included.
TEST(DestroyWindow, SendsDestroyInsideTheCallThenTheHandleIsDead)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    ASSERT_TRUE(DestroyWindow(window));

    ASSERT_EQ(1u, g_log.messages.size());
    EXPECT_EQ(UINT(WM_DESTROY), g_log.messages[0].message);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, HeadlessMainWindow());
    // A dead handle reaches no procedure and no state.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(0, SendMessageA(window, WM_USER, 0, 0));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_FALSE(InvalidateRect(window, nullptr, FALSE));
    RECT r;
    EXPECT_FALSE(GetWindowRect(window, &r));
    // Still one message: neither the second DestroyWindow nor the WM_USER sent and posted to the
    // dead handle reached the procedure.
    EXPECT_EQ(1u, g_log.messages.size());
    EXPECT_TRUE(HeadlessClientImage(window).pixels.empty());
}

// A window that another client of the display destroyed ends for the
// program exactly as after DestroyWindow: one WM_DESTROY, then the handle is
// dead and the backend has let the window go.
TEST(DestroyWindow, WindowGoneFromOutsideIsDestroyedAsByTheCall)
{
    RegisterTestClass();
    HWND window = MakeShownTestWindow();
    CoreWindowDestroyed(window);

    ASSERT_EQ(1u, g_log.messages.size());
    EXPECT_EQ(UINT(WM_DESTROY), g_log.messages[0].message);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, HeadlessMainWindow());
    EXPECT_TRUE(HeadlessClientImage(window).pixels.empty());
    // A second report for the same window is ignored, so the program cannot see WM_DESTROY twice.
    CoreWindowDestroyed(window);
    EXPECT_EQ(1u, g_log.messages.size());
}

// The result is the visibility before the call, not success: the first show returns FALSE although
// it works, and the hide returns TRUE because the window was visible.
TEST(ShowWindow, ReportsTheEarlierVisibility)
{
    RegisterTestClass();
    HWND window = MakeTestWindow(0, 0, 100, 100);
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(2, HeadlessShowCount());
}

}  // namespace
