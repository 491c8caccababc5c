// Top-level windows: a GtkWindow holding the menu bar above the client area,
// its outer rectangle including the window manager's frame, and the insets
// of the client area inside it.
#include "backend.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

std::map<HWND, std::unique_ptr<GtkHostWindow>> g_windows;

// The window manager's frame around the toplevel, per side; zero while the
// window is not on screen or when there is no window manager.
RECT FrameExtents(GtkHostWindow* w)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(w->toplevel);
    if (!w->mapped || !gdkWindow)
        return RECT{0, 0, 0, 0};
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdkWindow, &frame);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    const int width = gdk_window_get_width(gdkWindow);
    const int height = gdk_window_get_height(gdkWindow);
    return RECT{std::max(0, x - frame.x), std::max(0, y - frame.y),
                std::max(0, frame.x + frame.width - x - width), std::max(0, frame.y + frame.height - y - height)};
}

// The outer rectangle as it is on screen, frame included.
RECT OuterOnScreen(GtkHostWindow* w)
{
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(w->toplevel), &frame);
    return RECT{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* w = static_cast<GtkHostWindow*>(data);
    w->mapped = true;
    GtkSyncGeometry(w);
    return FALSE;
}

gboolean OnUnmapped(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<GtkHostWindow*>(data)->mapped = false;
    return FALSE;
}

gboolean OnConfigured(GtkWidget*, GdkEvent*, gpointer data)
{
    GtkSyncGeometry(static_cast<GtkHostWindow*>(data));
    return FALSE;
}

// The window manager's close (the close box, its menu, its own Alt+F4)
// is the system's close command; whether the window goes is the program's
// decision, so GTK must not destroy it.
gboolean OnDeleteRequested(GtkWidget*, GdkEvent*, gpointer data)
{
    CoreCloseBox(static_cast<GtkHostWindow*>(data)->handle);
    return TRUE;
}

// Another client of the display destroyed the window; GDK has warned that
// it was "unexpectedly destroyed". The program is told as of a DestroyWindow,
// whose HostDestroyWindow takes the widgets down, and the dialogs over them,
// so GTK must not do it first.
gboolean OnDestroyedOutside(GtkWidget*, GdkEvent*, gpointer data)
{
    CoreWindowDestroyed(static_cast<GtkHostWindow*>(data)->handle);
    return TRUE;
}

gboolean FocusMapped(GtkWidget* widget, GdkEvent*, gpointer)
{
    if (GdkWindow* gdkWindow = gtk_widget_get_window(widget))
        gdk_window_focus(gdkWindow, GDK_CURRENT_TIME);
    return FALSE;
}

}  // namespace

GtkHostWindow* GtkFindWindow(HWND window)
{
    auto found = g_windows.find(window);
    return found == g_windows.end() ? nullptr : found->second.get();
}

GtkWindow* GtkOwnerWindow(HWND owner)
{
    GtkHostWindow* w = GtkFindWindow(owner);
    return w ? GTK_WINDOW(w->toplevel) : nullptr;
}

void GtkFocusWhenMapped(GtkWidget* toplevel)
{
    g_signal_connect(toplevel, "map-event", G_CALLBACK(FocusMapped), nullptr);
}

bool HostCreateWindow(HWND window, const char* title, const std::vector<HostMenuItem>* menu, const HostIcon* icon,
                      bool placed, RECT* outer)
{
    auto owned = std::make_unique<GtkHostWindow>();
    GtkHostWindow* w = owned.get();
    w->handle = window;
    w->toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!w->toplevel)
        return false;
    gtk_window_set_title(GTK_WINDOW(w->toplevel), CoreAnsiToUtf8(title ? title : "").c_str());

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    if (menu && !menu->empty()) {
        w->menuBar = GtkBuildMenuBar(window, *menu);
        gtk_box_pack_start(GTK_BOX(box), w->menuBar, FALSE, FALSE, 0);
    }
    w->drawing = gtk_drawing_area_new();
    gtk_box_pack_start(GTK_BOX(box), w->drawing, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(w->toplevel), box);
    if (icon)
        GtkSetWindowIcon(GTK_WINDOW(w->toplevel), icon);

    // Until the window manager has framed the window its frame is unknown,
    // so the whole outer size goes to the toplevel's content.
    const int width = outer->right - outer->left;
    const int height = outer->bottom - outer->top;
    gtk_window_set_default_size(GTK_WINDOW(w->toplevel), std::max(1, width), std::max(1, height));
    if (placed)
        gtk_window_move(GTK_WINDOW(w->toplevel), outer->left, outer->top);
    else
        *outer = RECT{0, 0, width, height};
    w->wanted = *outer;

    g_signal_connect(w->toplevel, "map-event", G_CALLBACK(OnMapped), w);
    g_signal_connect(w->toplevel, "unmap-event", G_CALLBACK(OnUnmapped), w);
    g_signal_connect(w->toplevel, "configure-event", G_CALLBACK(OnConfigured), w);
    g_signal_connect(w->toplevel, "delete-event", G_CALLBACK(OnDeleteRequested), w);
    g_signal_connect(w->toplevel, "destroy-event", G_CALLBACK(OnDestroyedOutside), w);
    GtkFocusWhenMapped(w->toplevel);
    GtkConnectClientArea(w);
    GtkConnectKeyboard(w);
    gtk_widget_show_all(box);

    g_windows[window] = std::move(owned);
    return true;
}

void HostGetInsets(HWND window, RECT* insets)
{
    GtkHostWindow* w = GtkFindWindow(window);
    *insets = RECT{0, 0, 0, 0};
    if (!w)
        return;
    GdkWindow* gdkWindow = gtk_widget_get_window(w->toplevel);
    if (!w->mapped || !gdkWindow || !gtk_widget_get_realized(w->drawing)) {
        // Before the window is on screen only the menu bar takes from the
        // client area, as much as its font needs; a window manager's frame
        // is added when it frames the window.
        if (w->menuBar) {
            int natural = 0;
            gtk_widget_get_preferred_height(w->menuBar, nullptr, &natural);
            insets->top = natural;
        }
        return;
    }
    const RECT frame = FrameExtents(w);
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(w->drawing, w->toplevel, 0, 0, &x, &y);
    const int width = gdk_window_get_width(gdkWindow);
    const int height = gdk_window_get_height(gdkWindow);
    insets->left = frame.left + x;
    insets->top = frame.top + y;
    insets->right = frame.right + std::max(0, width - x - gtk_widget_get_allocated_width(w->drawing));
    insets->bottom = frame.bottom + std::max(0, height - y - gtk_widget_get_allocated_height(w->drawing));
}

void GtkSyncGeometry(GtkHostWindow* w)
{
    if (!w->mapped || !gtk_widget_get_realized(w->drawing))
        return;
    // The window can be on screen at a new size before GTK has laid out its
    // content again; the allocation that follows brings the client area.
    GdkWindow* gdkWindow = gtk_widget_get_window(w->toplevel);
    if (gtk_widget_get_allocated_width(w->toplevel) != gdk_window_get_width(gdkWindow) ||
        gtk_widget_get_allocated_height(w->toplevel) != gdk_window_get_height(gdkWindow))
        return;
    const RECT outer = OuterOnScreen(w);
    int width = 0;
    int height = 0;
    CoreClientImage(w->handle, &width, &height, nullptr);
    // core already holds this geometry when the client area it computed
    // matches the drawing area and the frame is where core put it.
    if (SameRect(outer, w->wanted) && width == gtk_widget_get_allocated_width(w->drawing) &&
        height == gtk_widget_get_allocated_height(w->drawing))
        return;
    w->wanted = outer;
    CoreWindowResized(w->handle, &outer);
    // The program's loop is not running under a dialog; what the resize
    // uncovered is painted now, not when the dialog closes.
    if (GtkInModalLoop())
        CoreDispatchPaints();
}

// Carries out a show command at once and waits until the window is on
// screen, so that core learns the frame and the layout the screen shows.
// The wait runs GTK's loop, in which the window can be destroyed from
// outside, so its record is looked up again after it.
static void ShowNow(HWND window, HostShow show)
{
    GtkHostWindow* w = GtkFindWindow(window);
    if (!w)
        return;
    GtkWindow* toplevel = GTK_WINDOW(w->toplevel);
    switch (show) {
    case HostShow::Minimized:
        gtk_window_iconify(toplevel);
        break;
    case HostShow::Maximized:
        gtk_window_maximize(toplevel);
        break;
    case HostShow::Restored:
        gtk_window_deiconify(toplevel);
        gtk_window_unmaximize(toplevel);
        break;
    case HostShow::Hide:
    case HostShow::Show:
        break;
    }
    gtk_widget_show(w->toplevel);
    GtkIterateUntil(
        [window] {
            GtkHostWindow* shown = GtkFindWindow(window);
            return !shown || (shown->mapped && gtk_widget_get_realized(shown->drawing));
        },
        2000);
    if (GtkHostWindow* shown = GtkFindWindow(window))
        GtkSyncGeometry(shown);
}

void HostShowWindow(HWND window, HostShow show)
{
    GtkHostWindow* w = GtkFindWindow(window);
    if (!w)
        return;
    if (show == HostShow::Hide) {
        w->showPending = false;
        gtk_widget_hide(w->toplevel);
        return;
    }
    if (gtk_widget_get_visible(w->toplevel)) {
        ShowNow(window, show);
        return;
    }
    // Realized, the window knows its menu bar's height from its font, which
    // is all the fit needs before a window manager adds its frame.
    gtk_widget_realize(w->toplevel);
    w->showPending = true;
    w->pendingShow = show;
}

void GtkShowPendingWindows()
{
    // Showing one window runs GTK's loop, which may destroy another.
    std::vector<std::pair<HWND, HostShow>> pending;
    for (auto& entry : g_windows) {
        GtkHostWindow* w = entry.second.get();
        if (!w->showPending)
            continue;
        pending.emplace_back(w->handle, w->pendingShow);
        w->showPending = false;
    }
    for (const auto& show : pending)
        ShowNow(show.first, show.second);
}

void HostMoveWindow(HWND window, const RECT* outer)
{
    GtkHostWindow* w = GtkFindWindow(window);
    if (!w)
        return;
    const RECT frame = FrameExtents(w);
    const RECT before = w->mapped ? OuterOnScreen(w) : w->wanted;
    w->wanted = *outer;
    const int width = outer->right - outer->left - frame.left - frame.right;
    const int height = outer->bottom - outer->top - frame.top - frame.bottom;
    gtk_window_resize(GTK_WINDOW(w->toplevel), std::max(1, width), std::max(1, height));
    // Moving to where the window already is would only make a window
    // manager shift it by its frame, so only a real move is passed on.
    if (outer->left != before.left || outer->top != before.top)
        gtk_window_move(GTK_WINDOW(w->toplevel), outer->left, outer->top);
}

void HostDestroyWindow(HWND window)
{
    auto found = g_windows.find(window);
    if (found == g_windows.end())
        return;
    GtkHostWindow* w = found->second.get();
    // Nothing may reach the record once it is gone, not even the events of
    // the widgets' own teardown.
    g_signal_handlers_disconnect_matched(w->toplevel, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, w);
    g_signal_handlers_disconnect_matched(w->drawing, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, w);
    gtk_widget_destroy(w->toplevel);
    g_windows.erase(found);
}

void HostOpenMenuBar(HWND window)
{
    GtkHostWindow* w = GtkFindWindow(window);
    if (w && w->menuBar)
        gtk_menu_shell_select_first(GTK_MENU_SHELL(w->menuBar), FALSE);
}
