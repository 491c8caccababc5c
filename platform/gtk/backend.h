// What the files of the GTK backend share: the GTK widgets behind each
// top-level window and the main-loop helpers.
//
// core owns every window's state; this backend only keeps the widgets and
// what it last told core about the window's geometry.
#ifndef PIXMORA_GTK_BACKEND_H
#define PIXMORA_GTK_BACKEND_H

#include "host.h"

#include <gtk/gtk.h>

#include <functional>
#include <vector>

struct GtkHostWindow {
    HWND handle;
    GtkWidget* toplevel;
    GtkWidget* menuBar;   // null for a window without a menu
    GtkWidget* drawing;   // the client area
    bool mapped = false;
    // A show that waits for the program to become idle.
    bool showPending = false;
    HostShow pendingShow = HostShow::Show;
    // The outer rectangle core asked for last, so a move that the window
    // manager has not carried out yet is not mistaken for one the user made.
    RECT wanted = {0, 0, 0, 0};
};

// The backend's window for a handle, or null.
GtkHostWindow* GtkFindWindow(HWND window);

// Builds the menu bar of `menu`; choosing a command reports it to core.
GtkWidget* GtkBuildMenuBar(HWND window, const std::vector<HostMenuItem>& menu);
// Gives the toplevel an image of `icon` at each of its sizes, largest first.
void GtkSetWindowIcon(GtkWindow* toplevel, const HostIcon* icon);

// Connects the client area's drawing and mouse input, and the toplevel's
// keyboard input and close request.
void GtkConnectClientArea(GtkHostWindow* w);
// On X11, takes presses on the client area from the toplevel's X events
// before GTK dispatches them (client_input_x11.cpp); elsewhere nothing.
void GtkFilterClientInput(GtkHostWindow* w);
// The button of GDK's number (1 left, 2 middle, 3 right); false for the rest.
bool GtkHostButton(guint number, HostButton* button);
void GtkConnectKeyboard(GtkHostWindow* w);

// Puts on screen the windows whose showing waits for the program to become
// idle: by then the program has painted and sized them, so each appears
// once, finished, instead of first at its size before the fit.
void GtkShowPendingWindows();

// Tells core the window's geometry as GTK and the window manager have it.
void GtkSyncGeometry(GtkHostWindow* w);

// The buttons and keys that GDK's modifier state says are held (kHostHeld...).
unsigned GtkHeld(guint state);
// True while a modal dialog runs, whose loop then paints for the program.
bool GtkInModalLoop();


// Runs GTK's main loop until `done` holds or `milliseconds` have passed;
// false on time-out.
bool GtkIterateUntil(const std::function<bool()>& done, guint milliseconds);

// The GTK window that dialogs of `owner` are made transient for, or null.
GtkWindow* GtkOwnerWindow(HWND owner);
// Gives a newly mapped window the keyboard focus, which a window manager
// would otherwise do and which nothing does without one.
void GtkFocusWhenMapped(GtkWidget* toplevel);

#endif
