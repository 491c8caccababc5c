// Keyboard input of a top-level window: key presses and releases become key
// messages, except the keys GTK's menu bar takes for its mnemonics.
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

bool AltHeld(const GdkEventKey* event, UINT virtualKey)
{
    return (event->state & GDK_MOD1_MASK) || virtualKey == VK_MENU;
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
    const bool alt = AltHeld(event, virtualKey);
    // X repeats a held key as presses without releases in between.
    const bool wasDown = !w->keysDown.insert(event->hardware_keycode).second;
    GtkPostInput(w->handle, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, KeyMessageParam(alt, wasDown, false));
    return TRUE;
}

gboolean OnKeyReleased(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* w = static_cast<GtkHostWindow*>(data);
    w->keysDown.erase(event->hardware_keycode);
    const UINT virtualKey = VirtualKeyOf(event);
    if (!virtualKey)
        return FALSE;
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    GtkPostInput(w->handle, alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, KeyMessageParam(alt, true, true));
    return TRUE;
}

// Keys released while another window had the focus never come back, so a
// window that loses the focus forgets what it thought was held.
gboolean OnFocusLost(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<GtkHostWindow*>(data)->keysDown.clear();
    return FALSE;
}

}  // namespace

void GtkConnectKeyboard(GtkHostWindow* w)
{
    g_signal_connect(w->toplevel, "key-press-event", G_CALLBACK(OnKeyPressed), w);
    g_signal_connect(w->toplevel, "key-release-event", G_CALLBACK(OnKeyReleased), w);
    g_signal_connect(w->toplevel, "focus-out-event", G_CALLBACK(OnFocusLost), w);
}
