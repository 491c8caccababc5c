// The X errors that a window destroyed by another client causes. Apart from
// backend.h because Xlib's wire declarations and windows.h both name BOOL.
#ifndef PIXMORA_GTK_X_ERRORS_H
#define PIXMORA_GTK_X_ERRORS_H

// Keeps the X errors that a window destroyed by another client causes from
// ending the process. Called once the display is open; nothing on a display
// that is not X.
void GtkTolerateWindowsDestroyedOutside();

#endif
