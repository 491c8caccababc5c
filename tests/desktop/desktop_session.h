// A desktop of a test's own: an Xvfb server on a free display, the real
// editor started on it, xdotool to act as the user and xwd to read the
// screen. Every wait is bounded, and every process started here is ended by
// its pid when the session ends.
#ifndef PIXMORA_TEST_DESKTOP_SESSION_H
#define PIXMORA_TEST_DESKTOP_SESSION_H

#include "image_check.h"

#include <sys/types.h>

#include <string>
#include <vector>

// What a finished child process left.
struct ChildResult {
    bool finished = false;  // false when it was killed at its time-out
    int exitCode = -1;      // the exit status; -1 when it died of a signal
    std::string output;     // standard output
    std::string errors;     // standard error
};

// Runs `argv` with `environment` added to this process's environment, or with
// the variables named in `removed` taken out of it, in `folder` (the current
// one when empty), and waits at most `timeoutMs` for it.
ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     const std::vector<std::string>& removed, const std::string& folder, int timeoutMs);

class DesktopSession {
public:
    DesktopSession() = default;
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;
    ~DesktopSession();

    // Starts Xvfb and waits until it accepts clients.
    bool StartServer();
    const std::string& DisplayName() const { return m_display; }

    // Starts the openbox window manager and waits until it manages the
    // screen; false when it is not installed or does not start.
    bool StartWindowManager();
    // True when a window manager's frame holds the main window: its parent
    // is not the root window and is larger than it.
    bool MainWindowFramed();

    // Starts the editor in `folder` and waits until its main window shows.
    bool StartEditor(const std::string& folder);
    // The editor's exit code once it has ended, waiting at most `timeoutMs`;
    // -1 when it did not end in time or died of a signal.
    int WaitForEditorExit(int timeoutMs);

    // xdotool with these arguments; true when it succeeded.
    bool Xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr);
    // The id of a visible window whose name matches the regular expression,
    // waiting at most `timeoutMs`; empty when none appeared.
    std::string WaitForWindow(const std::string& nameRegex, int timeoutMs);
    // True once no visible window's name matches, waiting at most `timeoutMs`.
    bool WaitForNoWindow(const std::string& nameRegex, int timeoutMs);
    // True once a window of the editor's besides its main window shows, as
    // an open menu does, waiting at most `timeoutMs`.
    bool WaitForMenu(int timeoutMs);
    // Gives `window` the keyboard focus, which without a window manager
    // nothing else does for a new window.
    bool Focus(const std::string& window);
    // Keys as xdotool names them, e.g. "alt+f", sent to the focused window.
    bool Keys(const std::string& keys);
    // Types `text` into the focused window.
    bool Type(const std::string& text);
    // Moves the pointer to a point of the editor's client area and presses
    // `button` `count` times, `delayMs` apart.
    bool Click(int x, int y, int button, int count = 1, int delayMs = 0);
    // Asks the editor's main window to close, as a window manager's close
    // box does (WM_DELETE_WINDOW).
    bool CloseBox();

    // The whole screen.
    bool Screen(TestImage* image);
    // Where the editor's client area lies on the screen: the main window's
    // bottom 640 by 480 pixels, below the menu bar. False when the window
    // is not exactly 640 pixels wide or not taller than 480.
    bool ClientOrigin(int* x, int* y);
    // The 640 by 480 pixels at the client area.
    bool ClientArea(TestImage* image);
    // Waits at most `timeoutMs` for the client area to equal `expected`;
    // fails as ImagesEqual does when it never does.
    ::testing::AssertionResult ClientAreaBecomes(const TestImage& expected, const std::string& name, int timeoutMs);

    const std::string& MainWindow() const { return m_mainWindow; }

private:
    std::vector<std::string> Environment() const;

    pid_t m_server = -1;
    pid_t m_editor = -1;
    pid_t m_windowManager = -1;
    std::string m_editorErrors;  // the file the editor's standard error goes to
    std::string m_display;
    std::string m_mainWindow;
};

// A fresh, empty folder for one test under the test output folder.
std::string MakeTestFolder(const std::string& name);
// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& bytes);

#endif
