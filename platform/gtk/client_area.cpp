// The client area: a drawing area exactly as large as the client rectangle
// that shows the window's client image and turns presses into mouse messages.
#include "backend.h"

#include <cmath>

namespace {

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* w = static_cast<GtkHostWindow*>(data);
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
        return TRUE;
    // core's words are 0x00RRGGBB, which is cairo's RGB24, so the image is
    // shown where it lies without a copy.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels)), CAIRO_FORMAT_RGB24, width, height, stride);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_surface_destroy(image);
    return TRUE;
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
    gtk_widget_queue_draw_area(w->drawing, changed->left, changed->top, changed->right - changed->left,
                               changed->bottom - changed->top);
}
