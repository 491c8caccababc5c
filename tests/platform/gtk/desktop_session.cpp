#include "desktop_session.h"

#include "file_bytes.h"
#include "xwd_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const int kStartTimeoutMs = 10000;
const int kClientWidth = 640;
const int kClientHeight = 480;
// How much wider than weston's output the screen is.
const int kOutsideOutput = 64;

long long MillisecondsLeft(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A file the session's programs write into; -1 when it cannot be made.
int OpenLog(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

}  // namespace

DesktopSession::~DesktopSession()
{
    End();
}

void DesktopSession::End()
{
    m_editor.End();
    m_windowManager.End();
    m_compositor.End();
    m_x.Close();
    if (!m_folder.empty() && !m_errorsShown) {
        const std::string errors = ReadBytes(m_folder + "/editor.stderr");
        if (!errors.empty())
            std::fprintf(stderr, "the editor's standard error:\n%s", errors.c_str());
        m_errorsShown = true;
    }
    // Given time to go by itself, the server removes what it made.
    m_server.End(5000);
}

bool DesktopSession::Start(const std::string& folder)
{
    m_folder = folder;
    if (!MakePrivateHome(folder, &m_home))
        return false;
    // Xvfb picks a free display number itself and writes it to the pipe
    // once it accepts clients, so tests can run side by side. It listens on
    // an abstract socket only, which leaves no file behind in /tmp.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return false;
    // Under weston the screen is wider than the compositor's output, so that
    // the pointer can leave it: weston takes where the pointer is only from
    // its coming in, and follows it by its moves from there.
    const int margin = m_weston ? kOutsideOutput : 0;
    const std::string screen =
        std::to_string(1024 * m_scale + margin) + "x" + std::to_string(768 * m_scale) + "x24";
    const bool started = m_server.Start({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                                         "-nolisten", "unix", "-noreset"},
                                        Environment(), folder, -1, -1, ready[1]);
    close(ready[1]);
    std::string number;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (started && number.find('\n') == std::string::npos && MillisecondsLeft(deadline) > 0) {
        pollfd fd = {ready[0], POLLIN, 0};
        if (poll(&fd, 1, int(MillisecondsLeft(deadline))) <= 0)
            break;
        char buffer[16];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, size_t(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos)
        return false;
    m_display = ":" + number.substr(0, number.find('\n'));
    if (!m_x.Open(m_display))
        return false;
    if (!m_weston)
        return true;
    // The output fills the screen from its corner, where a window of an X
    // server without a window manager goes, so screen and output points
    // are the same.
    if (!m_compositor.Start(folder, Environment(), 1024, 768))
        return false;
    // The pointer starts inside the output, where weston has not seen it
    // come in.
    return ParkPointer();
}

void DesktopSession::AddEnvironment(const std::string& variable)
{
    m_addedEnvironment.push_back(variable);
}

std::vector<std::string> DesktopSession::Environment() const
{
    std::vector<std::string> environment = InheritedEnvironment();
    const std::vector<std::string> home = HomeEnvironment(m_home);
    environment.insert(environment.end(), home.begin(), home.end());
    // The POSIX locale, as on a fresh machine, is the harder case: there
    // GTK gives a window with a Japanese title no WM_NAME at all.
    environment.push_back("LC_ALL=C");
    // Without a session bus GSettings could not store what the file chooser
    // remembers and would say so on every change.
    environment.push_back("GSETTINGS_BACKEND=memory");
    if (!m_display.empty())
        environment.push_back("DISPLAY=" + m_display);
    environment.push_back("GDK_SCALE=" + std::to_string(m_scale));
    // An added variable takes the place of one of the same name.
    for (const std::string& added : m_addedEnvironment) {
        const std::string name = added.substr(0, added.find('=') + 1);
        environment.erase(std::remove_if(environment.begin(), environment.end(),
                                         [&](const std::string& variable) { return variable.rfind(name, 0) == 0; }),
                          environment.end());
        environment.push_back(added);
    }
    return environment;
}

std::vector<std::string> DesktopSession::EditorEnvironment() const
{
    std::vector<std::string> environment;
    for (const std::string& variable : Environment()) {
        if (!m_weston || variable.rfind("DISPLAY=", 0) != 0)
            environment.push_back(variable);
    }
    if (m_weston) {
        const std::vector<std::string> client = m_compositor.ClientEnvironment();
        environment.insert(environment.end(), client.begin(), client.end());
        environment.push_back("GDK_BACKEND=wayland");
    }
    return environment;
}

XdotoolDriver DesktopSession::User() const
{
    return XdotoolDriver(Environment());
}

std::vector<pid_t> DesktopSession::Pids() const
{
    std::vector<pid_t> pids;
    for (const ChildProcess* process : {&m_server, &m_windowManager, &m_editor}) {
        if (process->Pid() > 0)
            pids.push_back(process->Pid());
    }
    if (m_compositor.Pid() > 0)
        pids.insert(pids.begin() + 1, m_compositor.Pid());
    return pids;
}

bool DesktopSession::StartWindowManager()
{
    const int errors = OpenLog(m_folder + "/openbox.stderr");
    const bool started = m_windowManager.Start({"openbox", "--sm-disable"}, Environment(), m_folder, -1, errors);
    if (errors >= 0)
        close(errors);
    if (!started)
        return false;
    // An EWMH window manager names itself on the root window as soon as it
    // owns the screen, and only then are windows mapped through it.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (!m_x.WindowManagerNamed()) {
        if (m_windowManager.Wait(0).ended || MillisecondsLeft(deadline) <= 0)
            return false;
        Pause(10);
    }
    // That is not yet ready: openbox takes a window that is mapped before it
    // has started only when some later event wakes it, so it is ready once
    // it has managed a window of the session's own.
    const WindowId probe = m_x.MakeWindow();
    const bool ready = WaitUntilManaged(probe, true);
    m_x.DestroyWindow(probe);
    return ready;
}

bool DesktopSession::WaitUntilManaged(WindowId window, bool touchRoot)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (window && !m_x.Managed(window)) {
        if (m_windowManager.Wait(0).ended || MillisecondsLeft(deadline) <= 0)
            return false;
        if (touchRoot)
            m_x.TouchRoot();
        Pause(10);
    }
    return window != 0;
}

bool DesktopSession::MainWindowFramed()
{
    const WindowId parent = m_x.Parent(m_mainWindow);
    ScreenRect window;
    ScreenRect frame;
    return parent && parent != m_x.Root() && m_x.Rectangle(m_mainWindow, &window) && m_x.Rectangle(parent, &frame) &&
           frame.width >= window.width && frame.height > window.height;
}

bool DesktopSession::StartEditor(const std::string& folder)
{
    m_mainWindow = 0;
    const int errors = OpenLog(m_folder + "/editor.stderr");
    const bool started = m_editor.Start({PIXMORA_EDITOR}, EditorEnvironment(), folder, -1, errors);
    if (errors >= 0)
        close(errors);
    if (!started)
        return false;
    m_mainWindow = WaitForWindow("Pixmora", kStartTimeoutMs);
    // What a test checks next, the fitted client area above all, holds only
    // once the window manager has framed the window.
    if (m_mainWindow && m_windowManager.Pid() > 0 && !WaitUntilManaged(m_mainWindow, false))
        return false;
    return m_mainWindow != 0;
}

ExitStatus DesktopSession::WaitForEditorExit(int timeoutMs)
{
    return m_editor.Wait(timeoutMs);
}

bool DesktopSession::Xdotool(const std::vector<std::string>& arguments, std::string* output)
{
    return User().Run(arguments, output);
}

bool DesktopSession::WindowsTitled(const std::string& title, std::vector<WindowId>* windows)
{
    if (!m_weston) {
        *windows = m_x.WindowsTitled(title);
        return m_x.Root() != 0;
    }
    std::vector<WestonWindow> shown;
    windows->clear();
    if (!m_compositor.Windows(&shown))
        return false;
    for (const WestonWindow& window : shown) {
        if (window.role == "xdg_toplevel" && window.title == title)
            windows->insert(windows->begin(), window.surface);
    }
    return true;
}

bool DesktopSession::WindowRect(WindowId window, ScreenRect* rect)
{
    if (!m_weston)
        return m_x.Rectangle(window, rect);
    std::vector<WestonWindow> windows;
    m_compositor.Windows(&windows);
    for (const WestonWindow& shown : windows) {
        if (shown.surface == window) {
            *rect = shown.shown;
            return true;
        }
    }
    return false;
}

ScreenRect DesktopSession::ScreenSize() const
{
    return ScreenRect{0, 0, 1024 * m_scale, 768 * m_scale};
}

WindowId DesktopSession::WaitForWindow(const std::string& title, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        std::vector<WindowId> windows;
        if (WindowsTitled(title, &windows) && !windows.empty())
            return windows.back();
        Pause(20);
    } while (MillisecondsLeft(deadline) > 0);
    return 0;
}

bool DesktopSession::WaitForNoWindow(const std::string& title, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        std::vector<WindowId> windows;
        if (WindowsTitled(title, &windows) && windows.empty())
            return true;
        Pause(20);
    } while (MillisecondsLeft(deadline) > 0);
    return false;
}

bool DesktopSession::WaitForMenu(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // GTK's menus are popups on Wayland.
    const auto menuShown = [this] {
        if (!m_weston)
            return !m_x.Menus().empty();
        std::vector<WestonWindow> windows;
        m_compositor.Windows(&windows);
        for (const WestonWindow& window : windows) {
            if (window.role == "xdg_popup")
                return true;
        }
        return false;
    };
    do {
        if (menuShown())
            return true;
        Pause(20);
    } while (MillisecondsLeft(deadline) > 0);
    return false;
}

bool DesktopSession::Focus(WindowId window)
{
    return m_weston ? window != 0 : User().Focus(window);
}

bool DesktopSession::Keys(const std::string& keys)
{
    return User().Keys(keys);
}

bool DesktopSession::Type(const std::string& text)
{
    // Every character beyond ASCII gets a key of its own first, named by
    // its Unicode keysym.
    std::vector<unsigned long> keysyms;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length > 1) {
            unsigned long code = lead & (0x7F >> length);
            for (int k = 1; k < length && i + k < text.size(); ++k)
                code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            keysyms.push_back(0x01000000 | code);
        }
        i += size_t(length);
    }
    return m_x.BindKeysyms(keysyms) && User().Type(text);
}

bool DesktopSession::Click(int x, int y, int button, int count, int delayMs)
{
    int left = 0;
    int top = 0;
    // The middle of the pixel's block, which GTK gives the editor as that
    // client pixel.
    if (!ClientOrigin(&left, &top) ||
        !User().Click(left + x * m_scale + m_scale / 2, top + y * m_scale + m_scale / 2, button, count, delayMs))
        return false;
    return !m_weston || ParkPointer();
}

bool DesktopSession::ParkPointer()
{
    // weston goes on drawing the pointer where it last saw it, so it goes
    // first to the output's bottom right pixel, where its image is cut to its
    // hot spot, or else to the top left one: the main window, smaller than
    // half the output's width beyond the image, never holds both. From
    // there it leaves the output.
    const ScreenRect output = ScreenSize();
    ScreenRect window;
    const bool covered = WindowRect(m_mainWindow, &window) && window.x + window.width >= output.width &&
                         window.y + window.height >= output.height;
    const int y = covered ? 0 : output.height - 1;
    return User().Run({"mousemove", std::to_string(covered ? 0 : output.width - 1), std::to_string(y), "mousemove",
                       std::to_string(output.width + kOutsideOutput / 2), std::to_string(y)});
}

bool DesktopSession::CloseBox()
{
    if (!m_weston)
        return m_x.SendDeleteWindow(m_mainWindow);
    // GTK's close box lies at the right end of the title bar, which is as
    // tall as the box is wide: this point is inside it at scale 1.
    ScreenRect window;
    return WindowRect(m_mainWindow, &window) &&
           User().Click(window.x + window.width - 19, window.y + 18, 1, 1, 0) && ParkPointer();
}

bool DesktopSession::Screen(TestImage* image)
{
    return ReadScreenWithXwd(Environment(), image);
}

bool DesktopSession::ClientOrigin(int* x, int* y)
{
    ScreenRect window;
    const int width = kClientWidth * m_scale;
    const int height = kClientHeight * m_scale;
    if (!WindowRect(m_mainWindow, &window) || window.width != width || window.height <= height)
        return false;
    *x = window.x;
    *y = window.y + window.height - height;
    return true;
}

bool DesktopSession::ClientArea(TestImage* image)
{
    int left = 0;
    int top = 0;
    TestImage screen;
    if (!ClientOrigin(&left, &top) || !Screen(&screen))
        return false;
    const int width = kClientWidth * m_scale;
    const int height = kClientHeight * m_scale;
    if (left < 0 || top < 0 || left + width > screen.width || top + height > screen.height)
        return false;
    *image = TestImage(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image->at(x, y) = screen.at(left + x, top + y);
    }
    return true;
}

::testing::AssertionResult DesktopSession::ClientAreaBecomes(const TestImage& expected, const std::string& name,
                                                            int timeoutMs)
{
    const TestImage shown = ScaledImage(expected, m_scale);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    TestImage actual;
    bool seen = false;
    do {
        seen = ClientArea(&actual) || seen;
        if (seen && actual.width == shown.width && actual.height == shown.height && actual.pixels == shown.pixels)
            return ::testing::AssertionSuccess();
        Pause(30);
    } while (MillisecondsLeft(deadline) > 0);
    if (!seen)
        return ::testing::AssertionFailure() << "the editor's client area could not be found on the screen";
    return ImagesEqual(shown, actual, name);
}
