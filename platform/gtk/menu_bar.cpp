// The menu bar of a top-level window, built from the menu tree core parsed.
#include "backend.h"
#include "menu_text.h"

namespace {

const char kCommandKey[] = "pixmora-command";

// Only items without a submenu carry a command: GTK activates a popup's
// item too when it opens, which on Windows sends nothing.
void OnItemActivated(GtkMenuItem* item, gpointer window)
{
    const UINT id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kCommandKey));
    CoreMenuChosen(static_cast<HWND>(window), id);
}

GtkWidget* MakeItem(const HostMenuItem& item)
{
    GtkWidget* widget = gtk_menu_item_new_with_mnemonic(GtkMnemonicLabel(item.label, item.mnemonic).c_str());
    // The shortcut is shown only; no accelerator group binds it.
    const std::string accelerator = GtkAcceleratorText(item.shortcut);
    guint key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
    if (!accelerator.empty())
        gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
    if (key && GTK_IS_ACCEL_LABEL(label))
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, modifiers);
    return widget;
}

void AppendItems(HWND window, GtkMenuShell* shell, const std::vector<HostMenuItem>& items)
{
    for (const HostMenuItem& item : items) {
        GtkWidget* widget;
        if (item.kind == HostMenuItem::Separator) {
            widget = gtk_separator_menu_item_new();
        } else {
            widget = MakeItem(item);
            if (item.kind == HostMenuItem::Popup) {
                GtkWidget* submenu = gtk_menu_new();
                AppendItems(window, GTK_MENU_SHELL(submenu), item.items);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
            } else {
                g_object_set_data(G_OBJECT(widget), kCommandKey, GUINT_TO_POINTER(item.id));
                g_signal_connect(widget, "activate", G_CALLBACK(OnItemActivated), window);
            }
            if (!item.enabled)
                gtk_widget_set_sensitive(widget, FALSE);
        }
        gtk_menu_shell_append(shell, widget);
    }
}

}  // namespace

GtkWidget* GtkBuildMenuBar(HWND window, const std::vector<HostMenuItem>& menu)
{
    GtkWidget* bar = gtk_menu_bar_new();
    AppendItems(window, GTK_MENU_SHELL(bar), menu);
    return bar;
}
