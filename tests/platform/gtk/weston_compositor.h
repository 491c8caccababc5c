// A Wayland desktop of a test's own: weston with its X11 backend, its one
// output a window at an X server's top left corner, so the screen reads as
// the output does, and the keys and the pointer that xdotool sends the
// server reach weston. weston-debug tells where the compositor shows each
// window. The compositor's socket lies in the session's folder.
#ifndef PIXMORA_TEST_WESTON_COMPOSITOR_H
#define PIXMORA_TEST_WESTON_COMPOSITOR_H

#include "child_process.h"
#include "x_connection.h"

#include <sys/types.h>

#include <string>
#include <vector>

// A window as the compositor shows it.
struct WestonWindow {
    std::string role;    // the surface's role: "xdg_toplevel", "xdg_popup"
    std::string title;   // a top-level window's title, UTF-8
    WindowId surface = 0;  // the surface's id, never 0
    // The window itself, without the shadow that a client-side frame draws
    // around it: the part the window says is opaque.
    ScreenRect shown;
};

class WestonCompositor {
public:
    WestonCompositor() = default;
    WestonCompositor(const WestonCompositor&) = delete;
    WestonCompositor& operator=(const WestonCompositor&) = delete;

    // Starts weston on the X display that `environment` names, with a
    // runtime folder of its own in `folder` in place of the one
    // `environment` names, with an
    // output of `width` by `height` at 0,0 and its log in `folder`, and
    // waits until its desktop shell shows the background. False when it did
    // not get that far in time.
    bool Start(const std::string& folder, const std::vector<std::string>& environment, int width, int height);
    void End();
    pid_t Pid() const { return m_process.Pid(); }
    // What a client needs to connect to it: the socket's path, short
    // whatever the folder's.
    std::vector<std::string> ClientEnvironment() const;
    // The windows shown, topmost first; false when the compositor could not
    // be asked.
    bool Windows(std::vector<WestonWindow>* windows) const;

private:
    // Gives the output's X window the X keyboard focus, so that keys reach
    // weston wherever the pointer is.
    bool FocusOutput() const;
    // What weston-debug prints of the scene; empty when it could not ask.
    std::string SceneGraph() const;

    std::vector<std::string> m_environment;  // the compositor's own, for its debug client
    ChildProcess m_process;
};

#endif
