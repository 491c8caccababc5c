// The client area: a drawing area exactly as large as the client rectangle
// that shows the window's client image and turns presses into mouse messages.
#include "backend.h"

#ifdef GDK_WINDOWING_X11
#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <cmath>

namespace {

// Paints the client image into `cr`, whose origin is the client area's
// top-left corner; what the clip leaves out is not sent to the display.
void PaintClientImage(cairo_t* cr, GtkHostWindow* w)
{
    int width = 0;
    int height = 0;
    int stride = 0;
    const uint32_t* pixels = CoreClientImage(w->handle, &width, &height, &stride);

    // While GTK lays out a size that core has not taken yet, the part
    // outside the image is black, as a window without a background brush
    // starts.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (!pixels || width <= 0 || height <= 0)
        return;
    // core's words are 0x00RRGGBB, which is cairo's RGB24, so the image is
    // shown where it lies without a copy.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels)), CAIRO_FORMAT_RGB24, width, height, stride);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_surface_destroy(image);
}

// GTK's own drawing: exposes, and every present on a display where the
// client area is not drawn at once.
gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    PaintClientImage(cr, static_cast<GtkHostWindow*>(data));
    return TRUE;
}

// On X11 a present is drawn at once, straight onto the toplevel's X window
// through cairo, outside GTK's paint cycle, which would otherwise wait for
// its frame clock and draw through a buffer of its own: the change reaches
// the screen before the program's handler returns, as a Windows program's
// UpdateWindow does. Only the changed part is sent. False when the window
// cannot be drawn now; GTK then draws it in its own time.
bool PresentNow(GtkHostWindow* w, const RECT& changed)
{
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gtk_widget_get_display(w->drawing);
    if (!GDK_IS_X11_DISPLAY(display) || !w->mapped || !gtk_widget_is_drawable(w->drawing) || GtkInModalLoop())
        return false;
    GdkWindow* toplevel = gtk_widget_get_window(w->toplevel);
    int x = 0;
    int y = 0;
    if (!toplevel || !gdk_window_has_native(toplevel) ||
        !gtk_widget_translate_coordinates(w->drawing, w->toplevel, 0, 0, &x, &y))
        return false;
    // Inside the client area as GTK has laid it out.
    const int right = std::min<int>(changed.right, gtk_widget_get_allocated_width(w->drawing));
    const int bottom = std::min<int>(changed.bottom, gtk_widget_get_allocated_height(w->drawing));
    const int left = std::max<int>(changed.left, 0);
    const int top = std::max<int>(changed.top, 0);
    if (left >= right || top >= bottom)
        return true;
    cairo_surface_t* target = cairo_xlib_surface_create(
        GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(toplevel), GDK_VISUAL_XVISUAL(gdk_window_get_visual(toplevel)),
        gdk_window_get_width(toplevel), gdk_window_get_height(toplevel));
    cairo_t* cr = cairo_create(target);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_clip(cr);
    PaintClientImage(cr, w);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    gdk_display_flush(display);
    return true;
#else
    (void)w;
    (void)changed;
    return false;
#endif
}

WPARAM MouseFlags(guint state, guint button)
{
    WPARAM flags = 0;
    if ((state & GDK_BUTTON1_MASK) || button == 1)
        flags |= MK_LBUTTON;
    if ((state & GDK_BUTTON2_MASK) || button == 2)
        flags |= MK_MBUTTON;
    if ((state & GDK_BUTTON3_MASK) || button == 3)
        flags |= MK_RBUTTON;
    if (state & GDK_SHIFT_MASK)
        flags |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK)
        flags |= MK_CONTROL;
    return flags;
}

LPARAM ClientPoint(double x, double y)
{
    return MAKELPARAM(int(std::floor(x)), int(std::floor(y)));
}

gboolean OnButtonPressed(GtkWidget*, GdkEventButton* event, gpointer data)
{
    // GTK follows a quick second press with a double-press event of its
    // own; the press itself has already come as an ordinary one, which is
    // all a window without the double-click class style is told.
    if (event->type != GDK_BUTTON_PRESS)
        return TRUE;
    UINT message;
    if (event->button == 1)
        message = WM_LBUTTONDOWN;
    else if (event->button == 3)
        message = WM_RBUTTONDOWN;
    else
        return FALSE;
    GtkPostInput(static_cast<GtkHostWindow*>(data)->handle, message, MouseFlags(event->state, event->button),
                 ClientPoint(event->x, event->y));
    return TRUE;
}

gboolean OnButtonReleased(GtkWidget*, GdkEventButton* event, gpointer data)
{
    UINT message;
    if (event->button == 1)
        message = WM_LBUTTONUP;
    else if (event->button == 3)
        message = WM_RBUTTONUP;
    else
        return FALSE;
    // The flags after a release no longer hold the released button.
    const WPARAM flags = MouseFlags(event->state, 0) & ~WPARAM(event->button == 1 ? MK_LBUTTON : MK_RBUTTON);
    GtkPostInput(static_cast<GtkHostWindow*>(data)->handle, message, flags, ClientPoint(event->x, event->y));
    return TRUE;
}

void OnSizeAllocated(GtkWidget*, GdkRectangle*, gpointer data)
{
    GtkSyncGeometry(static_cast<GtkHostWindow*>(data));
}

}  // namespace

void GtkConnectClientArea(GtkHostWindow* w)
{
    gtk_widget_add_events(w->drawing, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(w->drawing, "draw", G_CALLBACK(OnDraw), w);
    g_signal_connect(w->drawing, "button-press-event", G_CALLBACK(OnButtonPressed), w);
    g_signal_connect(w->drawing, "button-release-event", G_CALLBACK(OnButtonReleased), w);
    g_signal_connect(w->drawing, "size-allocate", G_CALLBACK(OnSizeAllocated), w);
}

void HostPresent(HWND window, const RECT* changed)
{
    GtkHostWindow* w = GtkFindWindow(window);
    if (!w || !changed)
        return;
    if (PresentNow(w, *changed))
        return;
    gtk_widget_queue_draw_area(w->drawing, changed->left, changed->top, changed->right - changed->left,
                               changed->bottom - changed->top);
}
