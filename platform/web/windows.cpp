// Top-level windows as frames on the page: the caption with the icon and
// the title, the close box, the menu bar, and the client area as a canvas
// exactly as large as the client rectangle.
#include "web.h"

#include <algorithm>

namespace {

RECT Insets(HWND window)
{
    int insets[4] = {0, 0, 0, 0};
    pixmora_web_get_insets(WebWindowNumber(window), insets);
    return RECT{insets[0], insets[1], insets[2], insets[3]};
}

}  // namespace

bool HostCreateWindow(HWND window, const char* title, const std::vector<HostMenuItem>* menu, const HostIcon* icon,
                      bool, RECT* outer)
{
    const std::string menuJson = menu && !menu->empty() ? WebMenuJson(*menu) : std::string();
    if (!pixmora_web_create_window(WebWindowNumber(window), CoreAnsiToUtf8(title).c_str(), menuJson.c_str()))
        return false;
    if (icon)
        WebSetWindowIcon(window, icon);
    // The page lays the frame out where it has room, so a position the
    // program chose is kept only as the window's own record of it.
    const RECT insets = Insets(window);
    pixmora_web_set_client_size(WebWindowNumber(window),
                                std::max(0L, long(outer->right - outer->left - insets.left - insets.right)),
                                std::max(0L, long(outer->bottom - outer->top - insets.top - insets.bottom)));
    return true;
}

void HostGetInsets(HWND window, RECT* insets)
{
    *insets = Insets(window);
}

void HostShowWindow(HWND window, HostShow show)
{
    // A page has no minimized or maximized frames: every request but hiding
    // shows the frame as it is.
    pixmora_web_show_window(WebWindowNumber(window), show != HostShow::Hide);
}

void HostMoveWindow(HWND window, const RECT*)
{
    int width = 0;
    int height = 0;
    if (CoreClientImage(window, &width, &height, nullptr))
        pixmora_web_set_client_size(WebWindowNumber(window), width, height);
}

void HostDestroyWindow(HWND window)
{
    pixmora_web_destroy_window(WebWindowNumber(window));
}

void HostPresent(HWND window, const RECT* changed)
{
    int width = 0;
    int height = 0;
    int stride = 0;
    const uint32_t* pixels = CoreClientImage(window, &width, &height, &stride);
    if (!pixels || !changed)
        return;
    pixmora_web_present(WebWindowNumber(window), pixels, width, height, stride, changed->left, changed->top,
                        changed->right, changed->bottom);
}

void HostOpenMenuBar(HWND window)
{
    pixmora_web_enter_menu(WebWindowNumber(window));
}
