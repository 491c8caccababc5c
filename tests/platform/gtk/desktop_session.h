// A desktop of a test's own: an Xvfb server on a free display, the real
// editor started on it, xdotool to act as the user and xwd to read the
// screen; or the editor on Wayland, under a weston whose output fills that
// screen, which takes xdotool's input as its own. Every program runs in the POSIX locale with a home of the
// session's own; every wait is bounded, and every process started here is
// ended by its pid when the session ends, or when the test process dies.
#ifndef PIXMORA_TEST_DESKTOP_SESSION_H
#define PIXMORA_TEST_DESKTOP_SESSION_H

#include "child_process.h"
#include "file_bytes.h"
#include "image_check.h"
#include "private_home.h"
#include "test_output.h"
#include "weston_compositor.h"
#include "x_connection.h"
#include "xdotool_driver.h"

#include <sys/types.h>

#include <string>
#include <vector>

class DesktopSession {
public:
    DesktopSession() = default;
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;
    // Ends the session as End() does.
    ~DesktopSession();

    // The whole scale factor the session's programs run at, as GNOME sets
    // GDK_SCALE on a HiDPI screen; 1 unless set before Start. The screen is
    // that many times larger each way, so that it holds as much.
    void SetScale(int scale) { m_scale = scale; }
    int Scale() const { return m_scale; }
    // Runs the editor on Wayland under weston, from Start on; scale 1 only.
    void UseWeston() { m_weston = true; }
    bool OnWeston() const { return m_weston; }
    // Makes the session's home under `folder`, which must exist, and starts
    // Xvfb, waiting until it accepts clients. What the session's programs
    // write, their standard error included, stays under `folder`.
    bool Start(const std::string& folder);
    // Ends every process of the session, the editor first and the server
    // last, and shows in the test's log what the editor wrote on standard
    // error.
    void End();
    const std::string& DisplayName() const { return m_display; }
    const PrivateHome& Home() const { return m_home; }
    // Adds `variable`, as NAME=value, to the environment of the programs
    // started from now on, in place of the session's own of that name.
    void AddEnvironment(const std::string& variable);
    // The whole environment of the programs the session starts.
    std::vector<std::string> Environment() const;
    // The environment the editor runs in: on weston, with the compositor's
    // socket and no X display, so that GTK can take no other.
    std::vector<std::string> EditorEnvironment() const;
    // The ids of the processes the session runs, the server's first.
    std::vector<pid_t> Pids() const;
    // The session's own connection to its server.
    XConnection& X() { return m_x; }

    // Starts the openbox window manager and waits until it manages windows;
    // false when it is not installed or does not get that far in time.
    bool StartWindowManager();
    // True when a window manager's frame holds the main window: its parent
    // is not the root window and is larger than it.
    bool MainWindowFramed();

    // Starts the editor in `folder` and waits until its main window shows
    // and, under a window manager, is managed.
    bool StartEditor(const std::string& folder);
    // How the editor ended, waiting at most `timeoutMs` for it.
    ExitStatus WaitForEditorExit(int timeoutMs);
    WindowId MainWindow() const { return m_mainWindow; }

    // Where the window shows on the screen: its inside on X, the window
    // without its shadow on weston.
    bool WindowRect(WindowId window, ScreenRect* rect);
    // The screen's size, in pixels; on weston, its output's, which lies at
    // the screen's top left and leaves a margin at the right.
    ScreenRect ScreenSize() const;

    // xdotool on the session's display, acting as the user.
    XdotoolDriver User() const;
    // xdotool with these arguments; true when it succeeded.
    bool Xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr);
    // A visible window titled exactly `title`, waiting at most `timeoutMs`;
    // 0 when none appeared.
    WindowId WaitForWindow(const std::string& title, int timeoutMs);
    // True once no visible window is titled `title`, waiting at most
    // `timeoutMs`.
    bool WaitForNoWindow(const std::string& title, int timeoutMs);
    // True once a menu shows, waiting at most `timeoutMs`.
    bool WaitForMenu(int timeoutMs);
    // Gives `window` the keyboard focus, which without a window manager
    // nothing else does for a new window. weston gives it to each new
    // window itself, and back to the one below when a box closes.
    bool Focus(WindowId window);
    // Keys as xdotool names them, e.g. "alt+f", sent to the focused window.
    bool Keys(const std::string& keys);
    // Types `text`, UTF-8, into the focused window.
    bool Type(const std::string& text);
    // Moves the pointer onto a pixel of the editor's client area, given in
    // client pixels, and presses `button` `count` times, `delayMs` apart.
    // On weston the pointer comes from outside the output and goes out again
    // afterwards, since the compositor draws it into what the screen shows.
    bool Click(int x, int y, int button, int count = 1, int delayMs = 0);
    // Asks the editor's main window to close, as a window manager's close
    // box does (WM_DELETE_WINDOW); on weston, clicks the close box that GTK
    // draws at the right of the window's title bar.
    bool CloseBox();

    // The whole screen.
    bool Screen(TestImage* image);
    // Where the editor's client area lies on the screen, in screen pixels:
    // the main window's bottom 640 by 480 client pixels, below the menu bar.
    // False when the window is not exactly 640 client pixels wide or not
    // taller than 480.
    bool ClientOrigin(int* x, int* y);
    // The screen's pixels at the client area: 640 by 480 client pixels,
    // each as many screen pixels a side as the scale.
    bool ClientArea(TestImage* image);
    // Waits at most `timeoutMs` for the client area to show `expected`, an
    // image in client pixels, each as a block of the scale's size; fails as
    // ImagesEqual does when it never does.
    ::testing::AssertionResult ClientAreaBecomes(const TestImage& expected, const std::string& name, int timeoutMs);

private:
    bool WaitUntilManaged(WindowId window, bool touchRoot);
    // The windows shown titled exactly `title`, topmost last; false when
    // the display could not be asked.
    bool WindowsTitled(const std::string& title, std::vector<WindowId>* windows);
    // Moves the pointer out of weston's output, by a corner of it outside the
    // main window.
    bool ParkPointer();

    std::string m_folder;
    int m_scale = 1;
    bool m_weston = false;
    PrivateHome m_home;
    std::vector<std::string> m_addedEnvironment;
    std::string m_display;
    // Declared in the order they start, so that they end in reverse.
    ChildProcess m_server;
    XConnection m_x;
    ChildProcess m_windowManager;
    WestonCompositor m_compositor;
    ChildProcess m_editor;
    WindowId m_mainWindow = 0;
    bool m_errorsShown = false;  // the editor's standard error is in the log
};

#endif
