#include "weston_compositor.h"

#include "file_bytes.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const int kStartTimeoutMs = 10000;
const int kAskTimeoutMs = 5000;
const char kSocket[] = "wayland-pixmora";

// No panel, no animation that would show a window while it grows, a plain
// background, no screen lock and no on-screen keyboard.
const char kConfiguration[] = "[core]\n"
                              "idle-time=0\n"
                              "[shell]\n"
                              "panel-position=none\n"
                              "background-color=0xff204060\n"
                              "locking=false\n"
                              "animation=none\n"
                              "close-animation=none\n"
                              "startup-animation=none\n"
                              "focus-animation=none\n"
                              "[input-method]\n"
                              "path=\n";

// "(x1, y1) -> (x2, y2)" at `text`, as the scene graph writes a rectangle.
bool ParseRect(const std::string& text, ScreenRect* rect)
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    if (std::sscanf(text.c_str(), "(%f, %f) -> (%f, %f)", &left, &top, &right, &bottom) != 4)
        return false;
    *rect = ScreenRect{int(left), int(top), int(right - left), int(bottom - top)};
    return true;
}

// The value after `key` in a view's heading, up to the next ", ".
std::string Field(const std::string& heading, const std::string& key)
{
    const size_t at = heading.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + key.size();
    return heading.substr(start, heading.find(", ", start) - start);
}

// One view's heading, e.g. "View 0 (role xdg_toplevel, PID 9, surface ID 30,
// top-level window 'Pixmora' of pixmora, 0x55...):".
WestonWindow WindowOf(const std::string& heading)
{
    WestonWindow window;
    window.role = Field(heading, "(role ");
    window.surface = std::strtoul(Field(heading, "surface ID ").c_str(), nullptr, 10);
    const std::string opening = "top-level window '";
    const size_t title = heading.find(opening);
    const size_t end = heading.rfind("' of ");
    if (title != std::string::npos && end != std::string::npos && end > title)
        window.title = heading.substr(title + opening.size(), end - title - opening.size());
    return window;
}

}  // namespace

bool WestonCompositor::Start(const std::string& folder, const std::vector<std::string>& environment, int width,
                             int height)
{
    // A socket's path holds at most 107 bytes, fewer than a build folder's
    // can have, so the compositor, which runs in `folder`, names its runtime
    // folder there through its own working folder, and its clients through
    // the compositor's.
    if (mkdir((folder + "/wayland").c_str(), 0700) != 0)
        return false;
    const std::string configuration = folder + "/weston.ini";
    if (!WriteBytes(configuration, kConfiguration))
        return false;
    m_environment.clear();
    for (const std::string& variable : environment) {
        if (variable.rfind("XDG_RUNTIME_DIR=", 0) != 0)
            m_environment.push_back(variable);
    }
    m_environment.push_back("XDG_RUNTIME_DIR=/proc/self/cwd/wayland");
    if (!m_process.Start({"weston", "--backend=x11-backend.so", "--use-pixman", "--width=" + std::to_string(width),
                          "--height=" + std::to_string(height), std::string("--socket=") + kSocket, "--debug",
                          "--config=" + configuration, "--log=" + folder + "/weston.log"},
                         m_environment, folder))
        return false;
    // The desktop shell's background is a surface of its own client, shown
    // once the compositor takes clients and its shell is up.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (Clock::now() < deadline && !m_process.Wait(0).ended) {
        if (SceneGraph().find("background for output") != std::string::npos)
            return FocusOutput();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool WestonCompositor::FocusOutput() const
{
    const ChildResult found =
        RunChild({"xdotool", "search", "--class", "^Weston Compositor$"}, m_environment, "", kAskTimeoutMs);
    if (found.status != Exited(0) || found.output.empty())
        return false;
    const std::string window = found.output.substr(0, found.output.find('\n'));
    return RunChild({"xdotool", "windowfocus", "--sync", window}, m_environment, "", kAskTimeoutMs).status ==
           Exited(0);
}

void WestonCompositor::End()
{
    m_process.End(5000);
}

std::vector<std::string> WestonCompositor::ClientEnvironment() const
{
    return {"WAYLAND_DISPLAY=/proc/" + std::to_string(m_process.Pid()) + "/cwd/wayland/" + kSocket};
}

std::string WestonCompositor::SceneGraph() const
{
    std::vector<std::string> environment = m_environment;
    const std::vector<std::string> client = ClientEnvironment();
    environment.insert(environment.end(), client.begin(), client.end());
    const ChildResult result = RunChild({"weston-debug", "scene-graph"}, environment, "", kAskTimeoutMs);
    return result.status == Exited(0) ? result.output : std::string();
}

bool WestonCompositor::Windows(std::vector<WestonWindow>* windows) const
{
    windows->clear();
    const std::string scene = SceneGraph();
    if (scene.empty())
        return false;
    std::istringstream lines(scene);
    std::string line;
    bool inWindow = false;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of('\t');
        if (start == std::string::npos)
            continue;
        const std::string text = line.substr(start);
        if (text.rfind("View ", 0) == 0) {
            const WestonWindow window = WindowOf(text);
            inWindow = window.role.rfind("xdg_", 0) == 0 && window.surface != 0;
            if (inWindow)
                windows->push_back(window);
        } else if (!inWindow) {
            continue;
        } else if (text.rfind("position: ", 0) == 0) {
            // Until the window says what of it is opaque, all of it is.
            ParseRect(text.substr(10), &windows->back().shown);
        } else if (text.rfind("[opaque: ", 0) == 0) {
            ParseRect(text.substr(9), &windows->back().shown);
        }
    }
    return true;
}
