// The headless backend's windows: a fixed Windows-like frame around each
// client area, a default position, maximize and restore on a fixed screen,
// and a record of what each window was given.
#include "headless.h"
#include "host.h"

#include <algorithm>
#include <map>

namespace {

struct HeadlessWindow {
    RECT outer;
    const std::vector<HostMenuItem>* menu;
    const HostIcon* icon;
    RECT restored;  // the rectangle to go back to after a maximize
    bool maximized = false;
};

std::map<HWND, HeadlessWindow> g_windows;
HWND g_mainWindow = nullptr;
int g_showCount = 0;
std::function<void(HWND, const RECT&)> g_presentWatch;
std::vector<HWND> g_menuBarOpenings;
std::vector<HeadlessShow> g_shows;

}  // namespace

bool HostStart()
{
    return true;
}

bool HostCreateWindow(HWND window, const char*, const std::vector<HostMenuItem>* menu, const HostIcon* icon,
                      bool placed, RECT* outer)
{
    if (!placed) {
        const LONG width = outer->right - outer->left;
        const LONG height = outer->bottom - outer->top;
        *outer = RECT{kHeadlessDefaultLeft, kHeadlessDefaultTop, kHeadlessDefaultLeft + width,
                      kHeadlessDefaultTop + height};
    }
    g_windows[window] = HeadlessWindow{*outer, menu, icon, *outer};
    if (!g_mainWindow)
        g_mainWindow = window;
    return true;
}

void HostGetInsets(HWND window, RECT* insets)
{
    auto found = g_windows.find(window);
    const bool hasMenu = found != g_windows.end() && found->second.menu;
    *insets = RECT{kHeadlessBorder, kHeadlessBorder + kHeadlessCaption + (hasMenu ? kHeadlessMenuBar : 0),
                   kHeadlessBorder, kHeadlessBorder};
}

void HostShowWindow(HWND window, HostShow show)
{
    g_shows.push_back({window, show});
    if (show != HostShow::Hide)
        ++g_showCount;
    auto found = g_windows.find(window);
    if (found == g_windows.end())
        return;
    HeadlessWindow& w = found->second;
    if (show == HostShow::Maximized && !w.maximized) {
        w.restored = w.outer;
        w.maximized = true;
        w.outer = RECT{0, 0, kHeadlessScreenWidth, kHeadlessScreenHeight};
        CoreWindowResized(window, &w.outer);
    } else if (show == HostShow::Restored && w.maximized) {
        w.maximized = false;
        w.outer = w.restored;
        CoreWindowResized(window, &w.outer);
    }
    // Minimizing needs a user at a screen; the headless backend does
    // without it.
}

void HostMoveWindow(HWND window, const RECT* outer)
{
    auto found = g_windows.find(window);
    if (found != g_windows.end())
        found->second.outer = *outer;
}

void HostDestroyWindow(HWND window)
{
    g_windows.erase(window);
    if (window == g_mainWindow)
        g_mainWindow = nullptr;
}

// There is no screen: tests read the client image itself, and may watch
// each paint as it would reach the screen.
void HostPresent(HWND window, const RECT* changed)
{
    if (g_presentWatch)
        g_presentWatch(window, *changed);
}

// The keyboard menu needs a user at a screen; the headless backend only
// records that it was asked for.
void HostOpenMenuBar(HWND window)
{
    g_menuBarOpenings.push_back(window);
}

const std::vector<HWND>& HeadlessMenuBarOpenings()
{
    return g_menuBarOpenings;
}

const std::vector<HeadlessShow>& HeadlessShowRequests()
{
    return g_shows;
}

HWND HeadlessMainWindow()
{
    return g_mainWindow;
}

const std::vector<HostMenuItem>* HeadlessWindowMenu(HWND window)
{
    auto found = g_windows.find(window);
    return found == g_windows.end() ? nullptr : found->second.menu;
}

const HostIcon* HeadlessWindowIcon(HWND window)
{
    auto found = g_windows.find(window);
    return found == g_windows.end() ? nullptr : found->second.icon;
}

void HeadlessWatchPresent(std::function<void(HWND, const RECT&)> watch)
{
    g_presentWatch = std::move(watch);
}

int HeadlessShowCount()
{
    return g_showCount;
}

HeadlessImage HeadlessClientImage(HWND window)
{
    HeadlessImage image;
    int stride = 0;
    const uint32_t* pixels = CoreClientImage(window, &image.width, &image.height, &stride);
    if (!pixels)
        return HeadlessImage{};
    image.pixels.resize(size_t(image.width) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(pixels) + size_t(y) * stride);
        std::copy(row, row + image.width, image.pixels.begin() + size_t(y) * image.width);
    }
    return image;
}
