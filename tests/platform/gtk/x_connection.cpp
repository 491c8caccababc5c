/*
 * Drives a test's connection to an X server and turns X errors into test failures through handlers
 * that hold for the whole process. Open installs the handlers before it connects, and the public
 * calls that send requests first ask Root(), which is 0 while closed or after a loss, so they give
 * up without entering Xlib. Walks over other clients' windows hold an ErrorTrap, which diverts
 * errors from the test to a flag. Most requests have no reply, so XSync is what brings their
 * errors out at a known point.
 */
#include "x_connection.h"

// GoogleTest before Xlib, whose macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <functional>
#include <ios>

namespace {

int g_trapDepth = 0;     // how many ErrorTraps are open
bool g_trapped = false;  // an error came while the innermost one was open

int OnError(Display* display, XErrorEvent* error)
{
    if (g_trapDepth > 0) {
        g_trapped = true;
        return 0;
    }
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    ADD_FAILURE() << "X error " << text << " in request " << int(error->request_code) << "."
                  << int(error->minor_code) << " on resource 0x" << std::hex << error->resourceid;
    return 0;
}

// Xlib calls the exit handler after this one returns; that one returns too.
int OnIOError(Display*)
{
    return 0;
}

// `lost` is the m_lost that Open registered. Returning instead of exiting lets the Xlib call that
// met the loss return to its caller as a failure.
void OnIOErrorExit(Display*, void* lost)
{
    ADD_FAILURE() << "the connection to the X server was lost";
    *static_cast<bool*>(lost) = true;
}

// While one is open, X errors are expected and only noted: a window that
// another client destroys can vanish between two requests about it.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : m_display(display), m_outer(g_trapped)
    {
        ++g_trapDepth;
        // Starts clean so that Failed() tells only of this trap: when WindowsTitled walks many
        // windows, one that vanished does not spoil the Title of the next.
        g_trapped = false;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    ~ErrorTrap()
    {
        // Errors of requests without replies arrive later; they are still
        // this trap's.
        XSync(m_display, False);
        // Lowered only after the XSync above; otherwise a late error would find depth 0 and fail
        // the test.
        --g_trapDepth;
        // An inner trap's error counts for the outer one too, as does one noted before the inner
        // trap opened.
        g_trapped = m_outer || g_trapped;
    }
    bool Failed()
    {
        XSync(m_display, False);
        return g_trapped;
    }

private:
    Display* m_display;
    bool m_outer;
};

// A property's bytes when it has the type and format asked for.
bool ReadProperty(Display* display, Window window, Atom property, Atom type, int format, std::string* bytes)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so at most 262144 bytes are asked for. A missing property is
    // still Success, with actualType None.
    if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &actualType, &actualFormat, &count,
                           &after, &data) != Success)
        return false;
    // On a type mismatch the server reports the real type and sends no value. A present but empty
    // property counts as found, with `bytes` made empty.
    const bool found = data && actualType == type && actualFormat == format;
    if (found) {
        // Xlib hands 32-bit items as longs.
        const size_t itemSize = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
        // Four 32-bit items thus fill 32 bytes where long has 8, and readers must step through
        // them as longs.
        bytes->assign(reinterpret_cast<const char*>(data), count * itemSize);
    }
    if (data)
        XFree(data);
    return found;
}

std::string Utf8FromLatin1(const std::string& latin1)
{
    std::string utf8;
    // Unsigned, since a signed char holding 0xE9 would be negative and pass the ASCII test.
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            // A Latin-1 byte is its own code point, so two bytes suffice: 0xE9 gives 0xC0 | 3 =
            // 0xC3, then 0x80 | 0x29 = 0xA9.
            utf8 += char(0xC0 | c >> 6);
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// Calls `visit` for every viewable window below `window`, bottom first; a
// window that is not viewable holds none that is.
void VisitViewable(Display* display, Window window, const std::function<void(Window)>& visit)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Fails when the window has gone in the meantime; its subtree is then left out and the walk
    // goes on with its siblings.
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    // Copied so that Xlib's array is freed before the recursion; without children it is null and
    // the count 0, which makes an empty vector.
    const std::vector<Window> below(children, children + count);
    if (children)
        XFree(children);
    for (Window child : below) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, child, &attributes) || attributes.map_state != IsViewable)
            continue;
        visit(child);
        VisitViewable(display, child, visit);
    }
}

}  // namespace

XConnection::~XConnection()
{
    Close();
}

bool XConnection::Open(const std::string& display)
{
    // Lets an open object be opened again without leaking its first connection.
    Close();
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnIOError);
    m_display = XOpenDisplay(display.c_str());
    if (!m_display)
        return false;
    m_lost = false;
    // Xlib keeps the address of m_lost, so the object must stay where it is while the connection
    // is open.
    XSetIOErrorExitHandler(m_display, OnIOErrorExit, &m_lost);
    return true;
}

void XConnection::Close()
{
    if (m_display)
        XCloseDisplay(m_display);
    m_display = nullptr;
}

WindowId XConnection::Root() const
{
    // Read from the Display without a request, so a server that has just died still yields a root
    // until some request notices.
    return m_display && !m_lost ? DefaultRootWindow(m_display) : 0;
}

unsigned long XConnection::Intern(const char* name)
{
    // False creates the atom when the server lacks it. Callers must have checked Root() first, as
    // m_display is used unchecked.
    return XInternAtom(m_display, name, False);
}

std::vector<WindowId> XConnection::WindowsTitled(const std::string& title)
{
    std::vector<WindowId> found;
    if (!Root())
        return found;
    ErrorTrap trap(m_display);
    VisitViewable(m_display, Root(), [&](Window window) {
        // Title is empty for a window that vanished or has no title, so an empty `title` matches
        // all of those.
        if (Title(window) == title)
            found.push_back(window);
    });
    return found;
}

std::vector<WindowId> XConnection::Menus()
{
    std::vector<WindowId> found;
    if (!Root())
        return found;
    // Interned once before the walk, not again for each window.
    const Atom typeProperty = Intern("_NET_WM_WINDOW_TYPE");
    const Atom menuTypes[] = {Intern("_NET_WM_WINDOW_TYPE_POPUP_MENU"), Intern("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"),
                                Intern("_NET_WM_WINDOW_TYPE_MENU")};
    ErrorTrap trap(m_display);
    VisitViewable(m_display, Root(), [&](Window window) {
        std::string types;
        if (!ReadProperty(m_display, window, typeProperty, XA_ATOM, 32, &types))
            return;
        const auto* atoms = reinterpret_cast<const long*>(types.data());
        // A window may list several types in order of preference; one menu type anywhere is
        // enough, and the return keeps it from being added twice.
        for (size_t i = 0; i < types.size() / sizeof(long); ++i) {
            for (Atom menu : menuTypes) {
                if (Atom(atoms[i]) == menu) {
                    found.push_back(window);
                    return;
                }
            }
        }
    });
    return found;
}

std::string XConnection::Title(WindowId window)
{
    if (!window || !Root())
        return std::string();
    ErrorTrap trap(m_display);
    const Atom utf8 = Intern("UTF8_STRING");
    std::string bytes;
    // A _NET_WM_NAME that is set but empty ends the search here, without a look at WM_NAME.
    // Failed() discards the bytes if any request since the trap opened had an error.
    if (ReadProperty(m_display, window, Intern("_NET_WM_NAME"), utf8, 8, &bytes))
        return trap.Failed() ? std::string() : bytes;
    // WM_NAME is Latin-1, or UTF-8 from some programs, or compound text,
    // which is Latin-1 until its first escape sequence.
    if (ReadProperty(m_display, window, XA_WM_NAME, XA_STRING, 8, &bytes))
        return trap.Failed() ? std::string() : Utf8FromLatin1(bytes);
    if (ReadProperty(m_display, window, XA_WM_NAME, utf8, 8, &bytes))
        return trap.Failed() ? std::string() : bytes;
    if (ReadProperty(m_display, window, XA_WM_NAME, Intern("COMPOUND_TEXT"), 8, &bytes) &&
        bytes.find('\x1B') == std::string::npos)
        return trap.Failed() ? std::string() : Utf8FromLatin1(bytes);
    return std::string();
}

bool XConnection::WindowManagerNamed()
{
    std::string check;
    // An empty property is found too, hence the second check. The window id in it is not followed.
    return Root() && ReadProperty(m_display, Root(), Intern("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, &check) &&
           !check.empty();
}

// With a frame at (100, 50) and the window at (4, 24) inside it, borders aside, the result is
// (104, 74). The size leaves out the window's border. No trap is open here, so a vanished window
// fails the test, and `rect` is left as it was.
bool XConnection::Rectangle(WindowId window, ScreenRect* rect)
{
    if (!window || !Root())
        return false;
    Window root = 0;
    Window child = 0;
    int ignored = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    int x = 0;
    int y = 0;
    // Asked of the server itself: a window manager makes the window a child
    // of its frame, so its own position is relative to the frame.
    if (!XGetGeometry(m_display, window, &root, &ignored, &ignored, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(m_display, window, root, 0, 0, &x, &y, &child))
        return false;
    *rect = ScreenRect{x, y, int(width), int(height)};
    return true;
}

// The root has no parent, so asking for its parent gives 0 as well.
WindowId XConnection::Parent(WindowId window)
{
    if (!window || !Root())
        return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

bool XConnection::Managed(WindowId window)
{
    // Parent returns 0 for a null window or a lost server, which stops the chain below before
    // Intern is reached. Without a window manager a top-level window's parent is the root, so the
    // answer is false.
    const WindowId parent = Parent(window);
    std::string extents;
    return parent && parent != Root() &&
           ReadProperty(m_display, window, Intern("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32, &extents) &&
           extents.size() == 4 * sizeof(long);
}

bool XConnection::SendDeleteWindow(WindowId window)
{
    if (!window || !Root())
        return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(Intern("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window. The result says
    // only that it was sent, not that the window closed; a bad window shows up as an X error at
    // the XSync.
    const Status sent = XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
    return sent != 0;
}

WindowId XConnection::MakeWindow()
{
    if (!Root())
        return 0;
    const int screen = DefaultScreen(m_display);
    // Xlib picks the id itself, so it is nonzero even if the server refuses the window; that
    // refusal reaches OnError at the XSync.
    const Window window = XCreateSimpleWindow(m_display, Root(), 0, 0, 64, 64, 0, BlackPixel(m_display, screen),
                                              WhitePixel(m_display, screen));
    XMapWindow(m_display, window);
    // Under a window manager the map request is redirected to it, so the window may not be
    // viewable yet on return.
    XSync(m_display, False);
    return window;
}

void XConnection::DestroyWindow(WindowId window)
{
    if (!window || !Root())
        return;
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
}

bool XConnection::BindKeysyms(const std::vector<unsigned long>& keysyms)
{
    if (!Root())
        return false;
    int low = 0;
    int high = 0;
    XDisplayKeycodes(m_display, &low, &high);
    int perKey = 0;
    // One flat array with perKey entries for each keycode: with low 8 and perKey 7, keycode 10
    // starts at (10 - 8) * 7 = 14.
    KeySym* map = XGetKeyboardMapping(m_display, KeyCode(low), high - low + 1, &perKey);
    if (!map)
        return false;
    const auto bound = [&](int keycode) {
        for (int i = 0; i < perKey; ++i) {
            if (map[(keycode - low) * perKey + i] != NoSymbol)
                return true;
        }
        return false;
    };
    const auto present = [&](KeySym keysym) {
        for (int i = 0; i < (high - low + 1) * perKey; ++i) {
            if (map[i] == keysym)
                return true;
        }
        return false;
    };
    bool all = true;
    // Searched from the highest keycode down and never reset, since the keys passed over are all
    // bound.
    int spare = high;
    for (const unsigned long keysym : keysyms) {
        if (present(keysym))
            continue;
        while (spare >= low && bound(spare))
            --spare;
        if (spare < low) {
            // Keysyms bound before this point stay bound although the result is false.
            all = false;
            break;
        }
        // Both levels, so that Shift does not matter.
        std::vector<KeySym> entry(size_t(perKey), NoSymbol);
        entry[0] = keysym;
        if (perKey > 1)
            entry[1] = keysym;
        XChangeKeyboardMapping(m_display, spare, perKey, entry.data(), 1);
        // Keeps the local copy in step with the server: the next search sees this key as taken,
        // and a keysym listed twice is found present.
        std::copy(entry.begin(), entry.end(), map + (spare - low) * perKey);
    }
    XFree(map);
    XSync(m_display, False);
    return all;
}

void XConnection::TouchRoot()
{
    if (!Root())
        return;
    // A long although the property's items have 32 bits, because Xlib reads items of format 32
    // from longs.
    const long value = long(++m_touches);
    XChangeProperty(m_display, Root(), Intern("_PIXMORA_TEST_TOUCH"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    // Sends the request without waiting for the server, unlike XSync.
    XFlush(m_display);
}

void XConnection::Sync()
{
    if (Root())
        XSync(m_display, False);
}
