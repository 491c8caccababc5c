// Xlib for the desktop tests, behind a header free of Xlib's macros so that
// files which include <windows.h> may use it. An X error fails the running
// test with the error's text instead of ending the process, and a lost
// server makes every later call fail instead of exiting, so a test always
// reaches its teardown and ends what it started.
#ifndef PIXMORA_TEST_X_CONNECTION_H
#define PIXMORA_TEST_X_CONNECTION_H

#include <string>
#include <vector>

struct _XDisplay;

// An X window's id; 0 is none.
using WindowId = unsigned long;

// A rectangle on the screen, in pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XConnection {
public:
    XConnection() = default;
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    ~XConnection();

    // Connects to `display`, e.g. ":3"; false when it cannot.
    bool Open(const std::string& display);
    void Close();
    // The connection for calls of Xlib's own; null when not open.
    _XDisplay* Handle() const { return m_display; }
    WindowId Root() const;

    // The viewable windows anywhere in the tree titled exactly `title`,
    // bottom first.
    std::vector<WindowId> WindowsTitled(const std::string& title);
    // The viewable windows that their programs mark as menus.
    std::vector<WindowId> Menus();
    // The window's title in UTF-8: its _NET_WM_NAME, else its WM_NAME; empty
    // when it has none or has gone. Read from the properties themselves,
    // since this process's locale may not hold the title's characters.
    std::string Title(WindowId window);

    // True once a window manager has named itself on the root window
    // (_NET_SUPPORTING_WM_CHECK).
    bool WindowManagerNamed();

    // Where the window's inside lies on the screen.
    bool Rectangle(WindowId window, ScreenRect* rect);
    // The window that holds it: a window manager's frame, or the root; 0 when
    // it cannot be told.
    WindowId Parent(WindowId window);
    // True once a window manager manages the window: it has put it in a
    // frame of its own and said how large the frame is (_NET_FRAME_EXTENTS).
    bool Managed(WindowId window);
    // Asks the window to close, as a window manager's close box does.
    bool SendDeleteWindow(WindowId window);

    // A plain 64 by 64 top-level window of this connection's own, mapped;
    // 0 on failure.
    WindowId MakeWindow();
    void DestroyWindow(WindowId window);
    // Gives every keysym of `keysyms` that no key has yet a spare key of its
    // own for the rest of the session. A typing client then finds it in the
    // keymap, instead of binding a key to it for a moment, which a program
    // slow to read the press would see already unbound. False when the
    // keymap has no spare key left.
    bool BindKeysyms(const std::vector<unsigned long>& keysyms);
    // Changes a property of the root window, which wakes the clients that
    // listen there.
    void TouchRoot();
    // Returns once the server has handled every request sent so far.
    void Sync();

private:
    unsigned long Intern(const char* name);

    _XDisplay* m_display = nullptr;
    bool m_lost = false;  // set when the server went away
    unsigned long m_touches = 0;
};

#endif
