// The menu bar of a top-level window, built from a menu resource's entries.
#include "backend.h"
#include "menu_text.h"

namespace {

const char kCommandKey[] = "pixmora-command";

// Only items without a submenu carry a command: GTK activates a popup's
// item too when it opens, which on Windows sends nothing.
void OnItemActivated(GtkMenuItem* item, gpointer window)
{
    const UINT id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kCommandKey));
    GtkPostInput(static_cast<HWND>(window), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

bool IsSeparator(const HostMenuItem& item)
{
    return (item.flags & MF_SEPARATOR) || ((!item.text || !*item.text) && !(item.flags & MF_POPUP));
}

GtkWidget* MakeItem(const HostMenuItem& item)
{
    const MenuText text = ConvertMenuText(CoreAnsiToUtf8(item.text));
    GtkWidget* widget = gtk_menu_item_new_with_mnemonic(text.label.c_str());
    // The shortcut is shown only; no accelerator group binds it.
    guint key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
    if (!text.accelerator.empty())
        gtk_accelerator_parse(text.accelerator.c_str(), &key, &modifiers);
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
    if (key && GTK_IS_ACCEL_LABEL(label))
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers);
    return widget;
}

// Appends the entries from `*next` up to the one marked MF_END, descending
// into each popup's own entries, which follow it.
void AppendEntries(HWND window, GtkMenuShell* shell, const HostMenu& menu, int* next)
{
    while (*next < menu.count) {
        const HostMenuItem& item = menu.items[(*next)++];
        GtkWidget* widget;
        if (IsSeparator(item)) {
            widget = gtk_separator_menu_item_new();
        } else {
            widget = MakeItem(item);
            if (item.flags & MF_POPUP) {
                GtkWidget* submenu = gtk_menu_new();
                AppendEntries(window, GTK_MENU_SHELL(submenu), menu, next);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
            } else {
                g_object_set_data(G_OBJECT(widget), kCommandKey, GUINT_TO_POINTER(item.id));
                g_signal_connect(widget, "activate", G_CALLBACK(OnItemActivated), window);
            }
            if (item.flags & (MF_GRAYED | MF_DISABLED))
                gtk_widget_set_sensitive(widget, FALSE);
        }
        gtk_menu_shell_append(shell, widget);
        if (item.flags & MF_END)
            return;
    }
}

}  // namespace

GtkWidget* GtkBuildMenuBar(HWND window, const HostMenu& menu)
{
    GtkWidget* bar = gtk_menu_bar_new();
    int next = 0;
    // A menu bar is one level; its last entry is marked like any other.
    while (next < menu.count)
        AppendEntries(window, GTK_MENU_SHELL(bar), menu, &next);
    return bar;
}
