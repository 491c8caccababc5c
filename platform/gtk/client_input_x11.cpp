// Presses in the client area on X11, taken from the X event itself before
// GDK turns it into an event of its own and GTK dispatches that.
//
// Each event GTK dispatches costs round trips to the X server that a press
// on the client area does not need: the user time it sets on the window
// asks the server what the window manager supports (without one, every
// time), and its pointer bookkeeping queries the pointer. A filter on the
// toplevel's X window reports a press on the client area to core at once
// and drops it; what the filter does not take (presses elsewhere, other
// buttons, anything while GTK holds a grab or a dialog runs) goes on to GTK
// as before, and the client area's signal handlers report it. Wayland has
// no such filter and keeps GTK's path.
//
// It takes the median press of bench/latency.sh from 0.50 to 0.36 ms at
// scale 1 and from 0.52 to 0.35 ms at scale 2 (from 0.92 and 0.93 of
// mtPaint's to 0.69 and 0.65, with the plain GTK window at 0.53 and 0.51).
// Keys still go through GTK, which decides which of them its menu bar
// takes for its mnemonics.
#include "backend.h"

#ifdef GDK_WINDOWING_X11
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

#include <cmath>

namespace {

// Where a filtered event points and what it says, in GDK's terms.
struct ClientPress {
    bool down;
    guint button;
    double x;  // device pixels of the toplevel's X window
    double y;
    guint state;  // GDK's modifier and button mask
};

// The opcode X gave the input extension, for telling its events from
// others'; -1 until the first window is realized, 0 when there is none.
int g_inputOpcode = -1;

// The buttons whose press the filter took, so their releases, wherever the
// pointer then is, go to core as well and never to GTK alone.
guint g_pressedHere = 0;

// Reads a button event of the input extension (the events GTK 3 selects) or
// of the core protocol (when GDK was told to use those).
bool ReadPress(const XEvent* event, ClientPress* press)
{
    if (event->type == ButtonPress || event->type == ButtonRelease) {
        const XButtonEvent& b = event->xbutton;
        *press = {event->type == ButtonPress, b.button, double(b.x), double(b.y), b.state};
        return true;
    }
    if (event->type != GenericEvent || event->xcookie.extension != g_inputOpcode || !event->xcookie.data)
        return false;
    const int type = event->xcookie.evtype;
    if (type != XI_ButtonPress && type != XI_ButtonRelease)
        return false;
    const auto* d = static_cast<const XIDeviceEvent*>(event->xcookie.data);
    // A press that a touch screen makes up is GTK's, which turns touches
    // into gestures of its own.
    if (d->flags & XIPointerEmulated)
        return false;
    guint state = guint(d->mods.effective);
    for (int button = 1; button <= 5; ++button)
        if (button < d->buttons.mask_len * 8 && XIMaskIsSet(d->buttons.mask, button))
            state |= GDK_BUTTON1_MASK << (button - 1);
    *press = {type == XI_ButtonPress, guint(d->detail), d->event_x, d->event_y, state};
    return true;
}

// Whether GTK must see this press itself: while a menu or anything else
// holds a grab, and while a modal dialog runs.
bool GtkWantsIt(GtkHostWindow* w)
{
    if (GtkInModalLoop() || gtk_grab_get_current())
        return true;
    GdkDisplay* display = gtk_widget_get_display(w->toplevel);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    return pointer && gdk_display_device_is_grabbed(display, pointer);
}

GdkFilterReturn FilterClientPress(GdkXEvent* xevent, GdkEvent*, gpointer data)
{
    auto* w = static_cast<GtkHostWindow*>(data);
    ClientPress press;
    HostButton button;
    if (!ReadPress(static_cast<const XEvent*>(xevent), &press) || !GtkHostButton(press.button, &button))
        return GDK_FILTER_CONTINUE;
    const guint bit = 1u << press.button;
    if (!press.down && !(g_pressedHere & bit))
        return GDK_FILTER_CONTINUE;
    if (press.down && GtkWantsIt(w))
        return GDK_FILTER_CONTINUE;
    GdkWindow* toplevel = gtk_widget_get_window(w->toplevel);
    int originX = 0;
    int originY = 0;
    if (!toplevel || !gtk_widget_get_realized(w->drawing) ||
        !gtk_widget_translate_coordinates(w->drawing, w->toplevel, 0, 0, &originX, &originY))
        return GDK_FILTER_CONTINUE;
    // GTK lays the window out in logical pixels, each the window's scale
    // factor of device pixels a side.
    const int scale = gdk_window_get_scale_factor(toplevel);
    const int x = int(std::floor(press.x / scale)) - originX;
    const int y = int(std::floor(press.y / scale)) - originY;
    if (press.down) {
        if (x < 0 || y < 0 || x >= gtk_widget_get_allocated_width(w->drawing) ||
            y >= gtk_widget_get_allocated_height(w->drawing))
            return GDK_FILTER_CONTINUE;
        g_pressedHere |= bit;
    } else {
        g_pressedHere &= ~bit;
    }
    CoreButton(w->handle, button, press.down, x, y, GtkHeld(press.state));
    return GDK_FILTER_REMOVE;
}

void OnToplevelRealized(GtkWidget* toplevel, gpointer data)
{
    GdkDisplay* display = gtk_widget_get_display(toplevel);
    if (!GDK_IS_X11_DISPLAY(display))
        return;
    if (g_inputOpcode < 0) {
        int event = 0;
        int error = 0;
        if (!XQueryExtension(GDK_DISPLAY_XDISPLAY(display), "XInputExtension", &g_inputOpcode, &event, &error))
            g_inputOpcode = 0;
    }
    gdk_window_add_filter(gtk_widget_get_window(toplevel), FilterClientPress, data);
}

}  // namespace

void GtkFilterClientInput(GtkHostWindow* w)
{
    g_signal_connect(w->toplevel, "realize", G_CALLBACK(OnToplevelRealized), w);
}

#else

void GtkFilterClientInput(GtkHostWindow*)
{
}

#endif
