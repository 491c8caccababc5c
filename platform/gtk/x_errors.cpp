// X errors that another client's destruction of a window causes.
//
// A window that another client destroys is gone on the server at once, but
// GDK learns of it only when it reads the DestroyNotify; a request it makes
// on the window in between (it asks where the pointer is while an open menu
// handles the crossing, say) fails with BadWindow, on which GDK's own handler
// ends the process with status 1. Requests made after GDK has let go of the
// window but before GTK is done with it (a frame flushed from its back
// buffer, say) fail the same way. Such errors are expected: the window's end
// reaches the program through its destroy-event (CoreWindowDestroyed).
//
// They are dropped where Xlib turns an error from the wire into an event,
// before any handler sees it, since GDK replaces the process's error handler
// with its own whenever it traps errors around a request of its own.
#include "x_errors.h"

#include <X11/Xlibint.h>
#include <gdk/gdkx.h>

namespace {

typedef Bool (*WireToError)(Display*, XErrorEvent*, xError*);
bool g_hooked = false;

// The latest windows the server reported destroyed; a window's id is not
// handed out again while its number is this fresh.
constexpr int kRemembered = 64;
XID g_destroyed[kRemembered];
int g_nextDestroyed = 0;
// Set once the server reported a window destroyed that GDK still held, which
// only another client can have done: GDK forgets a window before it
// destroys one itself.
bool g_destroyedOutside = false;

bool WasDestroyed(XID id)
{
    if (id == 0)
        return false;
    for (XID destroyed : g_destroyed) {
        if (destroyed == id)
            return true;
    }
    return false;
}

bool GdkHolds(Display* display, XID id)
{
    GdkDisplay* gdkDisplay = gdk_x11_lookup_xdisplay(display);
    return gdkDisplay && gdk_x11_window_lookup_for_display(gdkDisplay, id);
}

// Sees every event before GDK does, so a window is remembered before GDK
// lets go of it.
GdkFilterReturn NoteDestroyed(GdkXEvent* xevent, GdkEvent*, gpointer)
{
    const XEvent* event = static_cast<const XEvent*>(xevent);
    if (event->type != DestroyNotify)
        return GDK_FILTER_CONTINUE;
    const XID window = event->xdestroywindow.window;
    if (GdkHolds(event->xdestroywindow.display, window))
        g_destroyedOutside = true;
    g_destroyed[g_nextDestroyed] = window;
    g_nextDestroyed = (g_nextDestroyed + 1) % kRemembered;
    return GDK_FILTER_CONTINUE;
}

// The server sends the DestroyNotify before it fails the requests that
// follow, so it may wait in the queue, not yet seen by GDK, when the error
// is read.
bool DestructionQueued(Display* display)
{
    for (const _XQEvent* queued = display->head; queued; queued = queued->next) {
        if (queued->event.type == DestroyNotify && GdkHolds(display, queued->event.xdestroywindow.window))
            return true;
    }
    return false;
}

// A window GDK still holds, and so has not yet heard was destroyed, is one
// the server no longer has only because another client destroyed it. Once
// that has happened, a window or drawable of this client's own that the
// server no longer knows went with it (a child of the window, a picture
// made on it), and the program is ending anyway.
bool DestroyedOutside(Display* display, XID id)
{
    if (WasDestroyed(id) || GdkHolds(display, id))
        return true;
    const bool ours = (id & ~display->resource_mask) == display->resource_base;
    return ours && (g_destroyedOutside || DestructionQueued(display));
}

// The errors a destroyed window brings: BadWindow and BadDrawable for
// requests on it; the render extension's BadPicture for a picture the server
// freed with it; BadPixmap and BadGC when a pixmap or GC made on it, which
// the server therefore never made, is freed. Each slot keeps the converter
// it replaced.
enum HookedError { kBadWindow, kBadDrawable, kBadPixmap, kBadGc, kBadPicture, kHookedErrors };
WireToError g_next[kHookedErrors];

// False drops the error; true lets it go on to the converter before this
// one and then to whatever handler is in place.
template <int slot>
Bool OnError(Display* display, XErrorEvent* error, xError* wire)
{
    if (DestroyedOutside(display, error->resourceid))
        return False;
    return g_next[slot] ? g_next[slot](display, error, wire) : True;
}

void Hook(Display* display, int slot, int code, WireToError converter)
{
    g_next[slot] = XESetWireToError(display, code, converter);
}

}  // namespace

void GtkTolerateWindowsDestroyedOutside()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display) || g_hooked)
        return;
    g_hooked = true;
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    Hook(xdisplay, kBadWindow, BadWindow, OnError<kBadWindow>);
    Hook(xdisplay, kBadDrawable, BadDrawable, OnError<kBadDrawable>);
    Hook(xdisplay, kBadPixmap, BadPixmap, OnError<kBadPixmap>);
    Hook(xdisplay, kBadGc, BadGC, OnError<kBadGc>);
    // The render extension's errors start at its first error code:
    // BadPictFormat, then BadPicture.
    int major = 0;
    int firstEvent = 0;
    int firstError = 0;
    if (XQueryExtension(xdisplay, "RENDER", &major, &firstEvent, &firstError))
        Hook(xdisplay, kBadPicture, firstError + 1, OnError<kBadPicture>);
    gdk_window_add_filter(nullptr, NoteDestroyed, nullptr);
}
