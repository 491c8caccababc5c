// Keyboard input of a top-level window: key presses and releases go to core
// by their virtual keys, except the keys GTK's menu bar takes for its
// mnemonics.
#include "backend.h"
#include "key_codes.h"

namespace {

// Letters and digits are named by the key, not by the character that Shift
// or the layout's other levels make of it.
UINT VirtualKeyOf(const GdkEventKey* event)
{
    guint base = 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0), event->group, &base,
                                            nullptr, nullptr, nullptr)) {
        if (const UINT virtualKey = VirtualKeyFromKeyval(base))
            return virtualKey;
    }
    return VirtualKeyFromKeyval(event->keyval);
}

gboolean OnKeyPressed(GtkWidget* widget, GdkEventKey* event, gpointer data)
{
    auto* w = static_cast<GtkHostWindow*>(data);
    // Alt+F opens the File menu: a key that a mnemonic takes is the menu
    // bar's, as on Windows, where the menu loop swallows it.
    if (gtk_window_activate_key(GTK_WINDOW(widget), event))
        return TRUE;
    const UINT virtualKey = VirtualKeyOf(event);
    if (!virtualKey)
        return FALSE;
    // X repeats a held key as presses without releases in between, which
    // core tells from new presses.
    CoreKey(w->handle, virtualKey, true, GtkHeld(event->state));
    return TRUE;
}

gboolean OnKeyReleased(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* w = static_cast<GtkHostWindow*>(data);
    const UINT virtualKey = VirtualKeyOf(event);
    if (!virtualKey)
        return FALSE;
    CoreKey(w->handle, virtualKey, false, GtkHeld(event->state));
    return TRUE;
}

// Keys released while another window had the focus never come back.
gboolean OnFocusLost(GtkWidget*, GdkEvent*, gpointer data)
{
    CoreKeyboardLost(static_cast<GtkHostWindow*>(data)->handle);
    return FALSE;
}

}  // namespace

void GtkConnectKeyboard(GtkHostWindow* w)
{
    g_signal_connect(w->toplevel, "key-press-event", G_CALLBACK(OnKeyPressed), w);
    g_signal_connect(w->toplevel, "key-release-event", G_CALLBACK(OnKeyReleased), w);
    g_signal_connect(w->toplevel, "focus-out-event", G_CALLBACK(OnFocusLost), w);
}
