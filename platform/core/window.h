// The windows family's shared structures: registered classes and the
// windows made from them, behind the HWND handles the program holds.
//
// A window handle is a number handed out once and never reused, looked up in
// a table on every call, so a stale handle makes a call fail instead of
// reaching freed memory.
#ifndef PIXMORA_CORE_WINDOW_H
#define PIXMORA_CORE_WINDOW_H

#include "host.h"
#include "update_region.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct CoreWindowClass {
    ATOM atom;
    WNDCLASSA fields;  // as registered; the two strings point into the copies below
    std::string className;
    std::string menuName;  // empty when the menu is a resource number or none
};

// The words of a client image. They come from calloc and follow a resize
// through realloc, so pages that nothing has drawn on stay the system's
// untouched zero pages, and a resize moves the rows within one block
// instead of holding the old image and the new one at once.
class ClientPixels {
public:
    ClientPixels() = default;
    ClientPixels(const ClientPixels&) = delete;
    ClientPixels& operator=(const ClientPixels&) = delete;
    ~ClientPixels();
    uint32_t* data() const { return m_words; }
    // Makes the image `width` by `height` from `oldWidth` by `oldHeight`,
    // keeping the old content at the top-left; every other word is 0.
    void Resize(int oldWidth, int oldHeight, int width, int height);

private:
    uint32_t* m_words = nullptr;
};

struct CoreWindow {
    HWND handle;
    const CoreWindowClass* windowClass;
    WNDPROC proc;
    DWORD style;
    DWORD exStyle;
    std::string title;  // code page 932
    HMENU menu;
    bool visible = false;
    bool destroying = false;
    RECT outer = {0, 0, 0, 0};   // screen coordinates
    RECT insets = {0, 0, 0, 0};  // client area inside `outer`, per side
    // The client image, 0x00RRGGBB, top row first, rows `width` words apart.
    int width = 0;
    int height = 0;
    ClientPixels pixels;
    UpdateRegion update;
    bool erasePending = false;
    // Parts of the client image the screen has not been shown yet: all of
    // it when the window comes into view, the strips a resize uncovers. A
    // paint presents them whatever it draws there, since the screen may hold
    // anything.
    UpdateRegion unshown;
};

const CoreWindowClass* CoreFindClass(LPCSTR name);
// The live window behind a handle, or null for null, stale or foreign ones.
CoreWindow* CoreFindWindow(HWND window);
// Every live window, oldest first, for the painting pass of GetMessageA.
std::vector<CoreWindow*> CoreLiveWindows();

// The menu and icon that a class names, as the backend shows them; null for
// a handle that is neither.
HMENU CoreLoadClassMenu(const CoreWindowClass& windowClass);
const std::vector<HostMenuItem>* CoreHostMenu(HMENU menu);
const HostIcon* CoreHostIcon(HICON icon);

// Gives the window a new outer rectangle: the client image follows, keeping
// its content at the top-left, and the part that became uncovered (or all of
// it, for a class that redraws on size) joins the update region.
void CoreSetOuterRect(CoreWindow* window, const RECT& outer, bool repaint);
// Adds `rect` (the whole client area when null) to the update region of a
// visible window.
void CoreInvalidate(CoreWindow* window, const RECT* rect, bool erase);

#endif
