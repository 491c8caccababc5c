// X errors that another client's destruction of a window causes.
//
// A window that another client destroys is gone on the server at once, but
// GDK learns of it only when it reads the DestroyNotify; a request it makes
// on the window in between (it asks where the pointer is while an open menu
// handles the crossing, say) fails with BadWindow, on which GDK's own handler
// ends the process with status 1. Such an error is expected: the window's
// end then reaches the program through its destroy-event, as WM_DESTROY.
#include "backend.h"

#include <gdk/gdkx.h>

namespace {

XErrorHandler g_gdkHandler = nullptr;

// A window GDK still holds, and so has not yet heard was destroyed, is
// one the server no longer has only because another client destroyed it.
int OnXError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        GdkDisplay* gdkDisplay = gdk_x11_lookup_xdisplay(display);
        if (gdkDisplay && gdk_x11_window_lookup_for_display(gdkDisplay, error->resourceid))
            return 0;
    }
    return g_gdkHandler ? g_gdkHandler(display, error) : 0;
}

}  // namespace

void GtkTolerateWindowsDestroyedOutside()
{
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()) || g_gdkHandler)
        return;
    g_gdkHandler = XSetErrorHandler(OnXError);
}
