// Start-up, the wait for input, and what the backend tells about time.
#include "backend.h"
#include "x_errors.h"

#include <cstdio>

namespace {

gboolean StopWaiting(gpointer timedOut)
{
    *static_cast<bool*>(timedOut) = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

bool HostStart()
{
    // The program draws no OpenGL, yet GTK probes it while it opens the
    // display, which costs tens of milliseconds and megabytes. This is the
    // layer's own setting; the program reads no environment.
    g_setenv("GDK_GL", "disable", TRUE);
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "pixmora: no display could be opened\n");
        return false;
    }
    GtkTolerateWindowsDestroyedOutside();
    return true;
}

unsigned GtkHeld(guint state)
{
    unsigned held = 0;
    if (state & GDK_BUTTON1_MASK)
        held |= kHostHeldLeft;
    if (state & GDK_BUTTON2_MASK)
        held |= kHostHeldMiddle;
    if (state & GDK_BUTTON3_MASK)
        held |= kHostHeldRight;
    if (state & GDK_SHIFT_MASK)
        held |= kHostHeldShift;
    if (state & GDK_CONTROL_MASK)
        held |= kHostHeldControl;
    if (state & GDK_MOD1_MASK)
        held |= kHostHeldAlt;
    return held;
}

void HostWaitForInput()
{
    // A frame that the window manager adds while showing the pending
    // windows resizes the client area, and core paints what that uncovered
    // without waiting for the user.
    GtkShowPendingWindows();
    while (!CoreHasWork())
        gtk_main_iteration_do(TRUE);
}

bool GtkIterateUntil(const std::function<bool()>& done, guint milliseconds)
{
    bool timedOut = false;
    const guint timer = g_timeout_add(milliseconds, StopWaiting, &timedOut);
    while (!done() && !timedOut)
        gtk_main_iteration_do(TRUE);
    if (!timedOut)
        g_source_remove(timer);
    return done();
}

UINT HostDoubleClickTime()
{
    gint milliseconds = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &milliseconds, nullptr);
    return milliseconds > 0 ? UINT(milliseconds) : 400;
}

DWORD HostTickCount()
{
    return CoreMonotonicTicks();
}

// The files are on the user's disk already.
bool HostFileFinished(const char*)
{
    return true;
}
