// The client area: a drawing area exactly as large as the client rectangle
// that shows the window's client image and turns presses into mouse messages.
#include "backend.h"

#ifdef GDK_WINDOWING_X11
#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

#ifdef GDK_WINDOWING_X11
// True when the X visual takes core's 0x00RRGGBB words as they are.
bool TakesClientWords(Visual* visual, int depth)
{
    return depth == 24 && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

// Sends `cx` by `cy` pixels of an image of 0x00RRGGBB words at (sx, sy) to
// (dx, dy) of `drawable` in one request from the image itself.
bool PutWords(Display* display, Drawable drawable, const uint32_t* pixels, int width, int height, int stride, int sx,
              int sy, int dx, int dy, int cx, int cy)
{
    XImage image = {};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = stride;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (!XInitImage(&image))
        return false;
    XPutImage(display, drawable, DefaultGC(display, DefaultScreen(display)), &image, sx, sy, dx, dy, unsigned(cx),
              unsigned(cy));
    return true;
}

// At a scale above 1 the enlarged rows go to the display a band at a time,
// each band at most this many words, so that no enlarged copy of the whole
// window is made or kept: 16 K words (64 KB, small enough for malloc to take
// from its heap) are 6 rows of a 640-pixel-wide client area at scale 2.
// A copy of all of it was 4.8 MB, made at the first draw and kept: with the
// bands, peak memory at start-up at scale 2 in bench/startup.sh went from
// 31.8 to 27.3 MB (mtPaint's 27.4), the first view staying at 47.5 ms.
const size_t kBandWords = 16384;

// Sends the part `cx` by `cy` of the client image at (sx, sy) to device
// pixel (dx, dy) of `drawable`, each client pixel as a `scale` by `scale`
// block. At scale 1 the request is made from the client image itself, with
// no copy of the pixels; at a larger scale from bands of enlarged rows.
bool PutClientImage(Display* display, Drawable drawable, const uint32_t* pixels, int width, int height, int stride,
                    int sx, int sy, int dx, int dy, int cx, int cy, int scale)
{
    if (scale == 1)
        return PutWords(display, drawable, pixels, width, height, stride, sx, sy, dx, dy, cx, cy);
    const int scaledWidth = cx * scale;
    // The words one client row becomes; a band holds at least one.
    const size_t rowWords = size_t(scaledWidth) * scale;
    const int bandRows = int(std::clamp<size_t>(kBandWords / rowWords, 1, size_t(cy)));
    std::vector<uint32_t> band(rowWords * bandRows);
    for (int first = 0; first < cy; first += bandRows) {
        const int rows = std::min(bandRows, cy - first);
        for (int y = 0; y < rows; ++y) {
            const uint32_t* from = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(pixels) +
                                                                     size_t(sy + first + y) * stride) + sx;
            uint32_t* row = band.data() + size_t(y) * rowWords;
            for (int x = 0; x < cx; ++x)
                std::fill_n(row + x * scale, scale, from[x]);
            for (int copy = 1; copy < scale; ++copy)
                std::copy_n(row, scaledWidth, row + size_t(copy) * scaledWidth);
        }
        if (!PutWords(display, drawable, band.data(), scaledWidth, rows * scale, scaledWidth * 4, 0, 0, dx,
                      dy + first * scale, scaledWidth, rows * scale))
            return false;
    }
    return true;
}

// GTK's drawing on X11 goes to a pixmap of its own that cairo targets. The
// image is put there straight from the client image too, since cairo would
// first copy a large upload into shared memory as big as that pixmap. The
// target's device scale, the window's scale factor, maps the client area's
// logical pixels to the pixmap's: each client pixel becomes a block of that
// many device pixels a side. False when `cr` is not such a target, with only
// a move from the widget's origin and a whole scale, equal on both axes.
bool PutIntoCairoTarget(cairo_t* cr, const uint32_t* pixels, int width, int height, int stride)
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_XLIB)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0))
        return false;
    double scaleX = 1;
    double scaleY = 1;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    const int scale = int(scaleX);
    if (scaleX != scaleY || scale < 1 || scaleX != scale)
        return false;
    double offsetX = 0;
    double offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (offsetX != std::floor(offsetX) || offsetY != std::floor(offsetY))
        return false;
    if (!TakesClientWords(cairo_xlib_surface_get_visual(target), cairo_xlib_surface_get_depth(target)))
        return false;
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const int left = std::max(0, int(std::floor(x1)));
    const int top = std::max(0, int(std::floor(y1)));
    const int right = std::min(width, int(std::ceil(x2)));
    const int bottom = std::min(height, int(std::ceil(y2)));
    if (left >= right || top >= bottom)
        return true;
    cairo_surface_flush(target);
    // Device offsets are in the pixmap's pixels, the matrix in logical ones.
    const int dx = (int(m.x0) + left) * scale + int(offsetX);
    const int dy = (int(m.y0) + top) * scale + int(offsetY);
    const bool put =
        PutClientImage(cairo_xlib_surface_get_display(target), cairo_xlib_surface_get_drawable(target), pixels,
                       width, height, stride, left, top, dx, dy, right - left, bottom - top, scale);
    cairo_surface_mark_dirty(target);
    return put;
}
#endif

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
#ifdef GDK_WINDOWING_X11
    if (PutIntoCairoTarget(cr, pixels, width, height, stride))
        return;
#endif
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


// On X11 a present is put at once onto the toplevel's X window, outside
// GTK's paint cycle, which would wait for its frame clock and go through a
// buffer of its own, and without cairo, which would stage the pixels in a
// shared-memory copy as large as the window: the change reaches the screen
// before the program's handler returns, as a Windows program's UpdateWindow
// does, and only the changed part is sent. False when the window cannot be
// drawn so now; GTK then draws it in its own time.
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
    GdkVisual* visual = gdk_window_get_visual(toplevel);
    if (!TakesClientWords(GDK_VISUAL_XVISUAL(visual), gdk_visual_get_depth(visual)))
        return false;
    int width = 0;
    int height = 0;
    int stride = 0;
    const uint32_t* pixels = CoreClientImage(w->handle, &width, &height, &stride);
    // Inside the client image and the client area as GTK has laid it out;
    // GTK draws the rest, black, when it lays out a size core has not taken.
    const int right = std::min({int(changed.right), width, gtk_widget_get_allocated_width(w->drawing)});
    const int bottom = std::min({int(changed.bottom), height, gtk_widget_get_allocated_height(w->drawing)});
    const int left = std::max<int>(changed.left, 0);
    const int top = std::max<int>(changed.top, 0);
    if (!pixels || left >= right || top >= bottom)
        return true;
    // GTK lays the window out in logical pixels; the X window has the
    // window's scale factor as many device pixels a side for each of them.
    const int scale = gdk_window_get_scale_factor(toplevel);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    if (!PutClientImage(xdisplay, GDK_WINDOW_XID(toplevel), pixels, width, height, stride, left, top,
                        (x + left) * scale, (y + top) * scale, right - left, bottom - top, scale))
        return false;
    XFlush(xdisplay);
    return true;
#else
    (void)w;
    (void)changed;
    return false;
#endif
}

bool ReportButton(gpointer data, const GdkEventButton* event, bool down)
{
    HostButton button;
    if (!GtkHostButton(event->button, &button))
        return false;
    CoreButton(static_cast<GtkHostWindow*>(data)->handle, button, down, int(std::floor(event->x)),
               int(std::floor(event->y)), GtkHeld(event->state));
    return true;
}

gboolean OnButtonPressed(GtkWidget*, GdkEventButton* event, gpointer data)
{
    // GTK follows a quick second press with a double-press event of its
    // own; the press itself has already come as an ordinary one, which is
    // all a window without the double-click class style is told.
    if (event->type != GDK_BUTTON_PRESS)
        return TRUE;
    return ReportButton(data, event, true);
}

gboolean OnButtonReleased(GtkWidget*, GdkEventButton* event, gpointer data)
{
    return ReportButton(data, event, false);
}

void OnSizeAllocated(GtkWidget*, GdkRectangle*, gpointer data)
{
    GtkSyncGeometry(static_cast<GtkHostWindow*>(data));
}

}  // namespace

// GDK numbers the buttons 1 left, 2 middle, 3 right; the rest have no
// message of their own here.
bool GtkHostButton(guint number, HostButton* button)
{
    static const HostButton kButtons[] = {HostButton::Left, HostButton::Middle, HostButton::Right};
    if (number < 1 || number > 3)
        return false;
    *button = kButtons[number - 1];
    return true;
}

void GtkConnectClientArea(GtkHostWindow* w)
{
    gtk_widget_add_events(w->drawing, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(w->drawing, "draw", G_CALLBACK(OnDraw), w);
    g_signal_connect(w->drawing, "button-press-event", G_CALLBACK(OnButtonPressed), w);
    g_signal_connect(w->drawing, "button-release-event", G_CALLBACK(OnButtonReleased), w);
    g_signal_connect(w->drawing, "size-allocate", G_CALLBACK(OnSizeAllocated), w);
    GtkFilterClientInput(w);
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
