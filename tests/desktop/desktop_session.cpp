#include "desktop_session.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const int kToolTimeoutMs = 10000;
const int kClientWidth = 640;
const int kClientHeight = 480;

long long MillisecondsLeft(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& added, const std::vector<std::string>& removed)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        bool drop = false;
        for (const std::string& r : removed)
            drop = drop || r == name;
        for (const std::string& a : added)
            drop = drop || a.substr(0, a.find('=')) == name;
        if (!drop)
            merged.push_back(variable);
    }
    merged.insert(merged.end(), added.begin(), added.end());
    return merged;
}

// Starts a child with its standard output and error on the given
// descriptors (-1 for /dev/null) and `extraFd` kept open as descriptor 3.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& folder, int outFd, int errFd, int extraFd)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: only async-signal-safe calls from here on.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(outFd >= 0 ? outFd : null, 1);
    dup2(errFd >= 0 ? errFd : null, 2);
    if (extraFd >= 0)
        dup2(extraFd, 3);
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        _exit(126);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

// Waits for `pid` until the deadline, reading `out` and `err` meanwhile so
// that a child writing much (xwd) never blocks on a full pipe.
ChildResult Collect(pid_t pid, int out, int err, Clock::time_point deadline)
{
    ChildResult result;
    int status = 0;
    bool exited = false;
    for (;;) {
        pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
        poll(fds, 2, 10);
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? result.output : result.errors).append(buffer, size_t(n));
            else {
                close(fds[i].fd);
                (i == 0 ? out : err) = -1;
            }
        }
        if (!exited && waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        if (exited && out < 0 && err < 0)
            break;
        if (MillisecondsLeft(deadline) <= 0) {
            if (!exited) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
            if (out >= 0)
                close(out);
            if (err >= 0)
                close(err);
            return result;
        }
    }
    result.finished = true;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

uint32_t Big32(const std::string& bytes, size_t offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The 8-bit channel a mask selects.
uint32_t Channel(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const uint32_t value = (pixel & mask) >> shift;
    const uint32_t top = mask >> shift;
    return top == 0xFF ? value : value * 255 / top;
}

// An xwd dump of a TrueColor screen, 24 or 32 bits a pixel, as 0x00RRGGBB.
bool ParseXwd(const std::string& bytes, TestImage* image)
{
    if (bytes.size() < 100)
        return false;
    const uint32_t headerSize = Big32(bytes, 0);
    const uint32_t format = Big32(bytes, 8);
    const int width = int(Big32(bytes, 16));
    const int height = int(Big32(bytes, 20));
    const uint32_t byteOrder = Big32(bytes, 28);
    const uint32_t bitsPerPixel = Big32(bytes, 44);
    const uint32_t bytesPerLine = Big32(bytes, 48);
    const uint32_t redMask = Big32(bytes, 56);
    const uint32_t greenMask = Big32(bytes, 60);
    const uint32_t blueMask = Big32(bytes, 64);
    const uint32_t colours = Big32(bytes, 76);
    const size_t data = size_t(headerSize) + size_t(colours) * 12;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) ||
        bytes.size() < data + size_t(bytesPerLine) * height)
        return false;
    *image = TestImage(width, height);
    const size_t step = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + data + size_t(y) * bytesPerLine +
                                                                   size_t(x) * step);
            uint32_t pixel = 0;
            for (size_t i = 0; i < step; ++i)
                pixel |= uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : step - 1 - i));
            image->at(x, y) = Channel(pixel, redMask) << 16 | Channel(pixel, greenMask) << 8 | Channel(pixel, blueMask);
        }
    }
    return true;
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     const std::vector<std::string>& removed, const std::string& folder, int timeoutMs)
{
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return ChildResult();
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return ChildResult();
    }
    const pid_t pid = Spawn(argv, MergedEnvironment(environment, removed), folder, out[1], err[1], -1);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return ChildResult();
    }
    return Collect(pid, out[0], err[0], Clock::now() + std::chrono::milliseconds(timeoutMs));
}

DesktopSession::~DesktopSession()
{
    if (m_editor > 0) {
        kill(m_editor, SIGKILL);
        waitpid(m_editor, nullptr, 0);
    }
    if (m_windowManager > 0) {
        kill(m_windowManager, SIGKILL);
        waitpid(m_windowManager, nullptr, 0);
    }
    if (!m_editorErrors.empty()) {
        const std::string errors = ReadWholeFile(m_editorErrors);
        if (!errors.empty())
            std::fprintf(stderr, "the editor's standard error:\n%s", errors.c_str());
    }
    if (m_server > 0) {
        kill(m_server, SIGTERM);
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        while (waitpid(m_server, nullptr, WNOHANG) == 0) {
            if (MillisecondsLeft(deadline) <= 0) {
                kill(m_server, SIGKILL);
                waitpid(m_server, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

std::vector<std::string> DesktopSession::Environment() const
{
    // Without a session bus GSettings could not store what the file chooser
    // remembers and would say so on every change.
    return MergedEnvironment({"DISPLAY=" + m_display, "GSETTINGS_BACKEND=memory"}, {"WAYLAND_DISPLAY", "XAUTHORITY"});
}

bool DesktopSession::StartServer()
{
    // Xvfb picks a free display number itself and writes it to the pipe
    // once it accepts clients, so tests can run side by side.
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    m_server = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
                     MergedEnvironment({}, {}), "", -1, -1, ready[1]);
    close(ready[1]);
    std::string number;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (number.find('\n') == std::string::npos && MillisecondsLeft(deadline) > 0) {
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
    return true;
}

bool DesktopSession::StartWindowManager()
{
    m_windowManager = Spawn({"openbox", "--sm-disable"}, Environment(), "", -1, -1, -1);
    if (m_windowManager < 0)
        return false;
    // An EWMH window manager announces itself on the root window.
    Display* display = XOpenDisplay(m_display.c_str());
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    bool managed = false;
    while (!managed && MillisecondsLeft(deadline) > 0) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success)
            managed = count > 0;
        if (data)
            XFree(data);
        if (!managed) {
            int status = 0;
            if (waitpid(m_windowManager, &status, WNOHANG) == m_windowManager) {
                m_windowManager = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    XCloseDisplay(display);
    return managed;
}

bool DesktopSession::MainWindowFramed()
{
    Display* display = XOpenDisplay(m_display.c_str());
    if (!display)
        return false;
    const Window window = Window(std::strtoul(m_mainWindow.c_str(), nullptr, 10));
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool framed = false;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && parent != root) {
        Window ignoredRoot = 0;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned frameWidth = 0;
        unsigned frameHeight = 0;
        unsigned border = 0;
        unsigned depth = 0;
        framed = XGetGeometry(display, window, &ignoredRoot, &x, &y, &width, &height, &border, &depth) &&
                 XGetGeometry(display, parent, &ignoredRoot, &x, &y, &frameWidth, &frameHeight, &border, &depth) &&
                 frameWidth >= width && frameHeight > height;
    }
    if (children)
        XFree(children);
    XCloseDisplay(display);
    return framed;
}

bool DesktopSession::StartEditor(const std::string& folder)
{
    // What the editor says on standard error goes to a file beside the
    // test's folder and into the test's log.
    m_editorErrors = folder + ".stderr";
    const int errors = open(m_editorErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_editor = Spawn({PIXMORA_EDITOR}, Environment(), folder, -1, errors, -1);
    if (errors >= 0)
        close(errors);
    if (m_editor < 0)
        return false;
    m_mainWindow = WaitForWindow("^Pixmora$", 10000);
    return !m_mainWindow.empty();
}

int DesktopSession::WaitForEditorExit(int timeoutMs)
{
    if (m_editor <= 0)
        return -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(m_editor, &status, WNOHANG) == m_editor) {
            m_editor = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (MillisecondsLeft(deadline) <= 0)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool DesktopSession::Xdotool(const std::vector<std::string>& arguments, std::string* output)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ChildResult result = RunChild(argv, {"DISPLAY=" + m_display}, {}, "", kToolTimeoutMs);
    if (output)
        *output = result.output;
    return result.finished && result.exitCode == 0;
}

std::string DesktopSession::WaitForWindow(const std::string& nameRegex, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        std::string ids;
        if (Xdotool({"search", "--onlyvisible", "--name", nameRegex}, &ids) && !ids.empty())
            return ids.substr(0, ids.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (MillisecondsLeft(deadline) > 0);
    return std::string();
}

bool DesktopSession::WaitForNoWindow(const std::string& nameRegex, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        std::string ids;
        // xdotool fails when nothing matches.
        if (!Xdotool({"search", "--onlyvisible", "--name", nameRegex}, &ids) && ids.empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (MillisecondsLeft(deadline) > 0);
    return false;
}

bool DesktopSession::WaitForMenu(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        std::string ids;
        if (Xdotool({"search", "--onlyvisible", "--class", "^pixmora$"}, &ids)) {
            std::istringstream lines(ids);
            std::string id;
            while (std::getline(lines, id)) {
                if (!id.empty() && id != m_mainWindow)
                    return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (MillisecondsLeft(deadline) > 0);
    return false;
}

bool DesktopSession::Focus(const std::string& window)
{
    return Xdotool({"windowfocus", "--sync", window});
}

bool DesktopSession::Keys(const std::string& keys)
{
    return Xdotool({"key", keys});
}

bool DesktopSession::Type(const std::string& text)
{
    return Xdotool({"type", "--delay", "5", text});
}

bool DesktopSession::Click(int x, int y, int button, int count, int delayMs)
{
    int left = 0;
    int top = 0;
    if (!ClientOrigin(&left, &top))
        return false;
    // The server takes one client's requests in order, so the press lands
    // where the pointer was moved without waiting for the move.
    return Xdotool({"mousemove", std::to_string(left + x), std::to_string(top + y), "click", "--repeat",
                    std::to_string(count), "--delay", std::to_string(delayMs), std::to_string(button)});
}

bool DesktopSession::CloseBox()
{
    Display* display = XOpenDisplay(m_display.c_str());
    if (!display)
        return false;
    const Window window = Window(std::strtoul(m_mainWindow.c_str(), nullptr, 10));
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0;
}

bool DesktopSession::Screen(TestImage* image)
{
    const ChildResult result = RunChild({"xwd", "-root", "-silent"}, {"DISPLAY=" + m_display}, {}, "", kToolTimeoutMs);
    return result.finished && result.exitCode == 0 && ParseXwd(result.output, image);
}

bool DesktopSession::ClientOrigin(int* x, int* y)
{
    // Asked of the server itself: a window manager's frame makes the
    // window a child of the frame, whose position xdotool misreports.
    Display* display = XOpenDisplay(m_display.c_str());
    if (!display)
        return false;
    const Window window = Window(std::strtoul(m_mainWindow.c_str(), nullptr, 10));
    Window root = 0;
    Window child = 0;
    int ignored = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    int left = 0;
    int top = 0;
    const bool known = XGetGeometry(display, window, &root, &ignored, &ignored, &width, &height, &border, &depth) &&
                       XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
    XCloseDisplay(display);
    if (!known || width != unsigned(kClientWidth) || height <= unsigned(kClientHeight))
        return false;
    *x = left;
    *y = top + int(height) - kClientHeight;
    return true;
}

bool DesktopSession::ClientArea(TestImage* image)
{
    int left = 0;
    int top = 0;
    TestImage screen;
    if (!ClientOrigin(&left, &top) || !Screen(&screen))
        return false;
    if (left < 0 || top < 0 || left + kClientWidth > screen.width || top + kClientHeight > screen.height)
        return false;
    *image = TestImage(kClientWidth, kClientHeight);
    for (int y = 0; y < kClientHeight; ++y) {
        for (int x = 0; x < kClientWidth; ++x)
            image->at(x, y) = screen.at(left + x, top + y);
    }
    return true;
}

::testing::AssertionResult DesktopSession::ClientAreaBecomes(const TestImage& expected, const std::string& name,
                                                            int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    TestImage actual;
    bool seen = false;
    do {
        seen = ClientArea(&actual) || seen;
        if (seen && actual.width == expected.width && actual.height == expected.height &&
            actual.pixels == expected.pixels)
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } while (MillisecondsLeft(deadline) > 0);
    if (!seen)
        return ::testing::AssertionFailure() << "the editor's client area could not be found on the screen";
    return ImagesEqual(expected, actual, name);
}

std::string MakeTestFolder(const std::string& name)
{
    const std::string parent = TestOutputFolder();
    mkdir(parent.c_str(), 0755);
    std::string pattern = parent + "/";
    for (char c : name)
        pattern += c == '/' ? '-' : c;
    pattern += "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return std::string();
    return pattern;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    return bool(file);
}
