/*
 * The floor for bench/startup.sh and bench/latency.sh: the least a GTK 3
 * program with the editor's look can do. One window with the editor's
 * Japanese menu bar (the same popups and items, the shortcuts shown beside
 * them) above a black 640 by 480 area, and nothing else: no surface, no
 * client image, no code page conversion. A left press paints the 15 by 15
 * block of the 16-pixel cell under it, as a press on a cell of the editor
 * does, through GTK's own drawing. What the editor needs beyond this is its
 * own.
 */
#include <gtk/gtk.h>

struct Item {
    const char* label;  /* NULL: a separator; "" ends a popup */
    const char* shortcut;
    int grayed;
    const struct Item* popup;
};

static const struct Item kRecent[] = {{"なし", NULL, 1, NULL}, {"", NULL, 0, NULL}};
static const struct Item kFile[] = {
    {"新規作成(N)...", "<Control>n", 0, NULL},
    {"開く(_O)...", "<Control>o", 0, NULL},
    {NULL, NULL, 0, NULL},
    {"上書き保存(_S)", "<Control>s", 0, NULL},
    {"名前を付けて保存(_A)...", NULL, 1, NULL},
    {NULL, NULL, 0, NULL},
    {"ﾍﾟｰｼﾞﾚｲｱｳﾄの設定(_U)...", NULL, 1, NULL},
    {"印刷(_P)...", "<Control>p", 1, NULL},
    {NULL, NULL, 0, NULL},
    {"最近使ったファイル(_F)", NULL, 1, kRecent},
    {NULL, NULL, 0, NULL},
    {"終了(_X)", "<Alt>F4", 0, NULL},
    {"", NULL, 0, NULL},
};
static const struct Item kHelp[] = {{"ﾊﾞｰｼﾞｮﾝ情報(_A)...", NULL, 0, NULL}, {"", NULL, 0, NULL}};
static const struct Item kBar[] = {
    {"ﾌｧｲﾙ(_F)", NULL, 0, kFile},
    {"ﾍﾙﾌﾟ(_H)", NULL, 0, kHelp},
    {"", NULL, 0, NULL},
};

static void Append(GtkMenuShell* shell, const struct Item* items)
{
    for (const struct Item* item = items; !item->label || item->label[0]; ++item) {
        GtkWidget* widget;
        if (!item->label) {
            widget = gtk_separator_menu_item_new();
        } else {
            widget = gtk_menu_item_new_with_mnemonic(item->label);
            if (item->shortcut) {
                guint key = 0;
                GdkModifierType modifiers = 0;
                gtk_accelerator_parse(item->shortcut, &key, &modifiers);
                gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(widget))), key, modifiers);
            }
            if (item->popup) {
                GtkWidget* submenu = gtk_menu_new();
                Append(GTK_MENU_SHELL(submenu), item->popup);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
            }
            gtk_widget_set_sensitive(widget, !item->grayed);
        }
        gtk_menu_shell_append(shell, widget);
    }
}

enum { kCell = 16, kBlock = 15, kColumns = 640 / kCell, kRows = 480 / kCell };
static unsigned char s_painted[kRows][kColumns];

static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    (void)widget;
    (void)data;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (s_painted[row][column])
                cairo_rectangle(cr, column * kCell, row * kCell, kBlock, kBlock);
    cairo_fill(cr);
    return TRUE;
}

static gboolean Pressed(GtkWidget* widget, GdkEventButton* event, gpointer data)
{
    (void)data;
    const int column = (int)event->x / kCell, row = (int)event->y / kCell;
    if (event->type != GDK_BUTTON_PRESS || event->button != 1 || column < 0 || column >= kColumns || row < 0 ||
        row >= kRows)
        return TRUE;
    s_painted[row][column] = 1;
    gtk_widget_queue_draw_area(widget, column * kCell, row * kCell, kBlock, kBlock);
    return TRUE;
}

int main(int argc, char** argv)
{
    /* As the editor does: no OpenGL is drawn, so none is probed. */
    g_setenv("GDK_GL", "disable", TRUE);
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Pixmora");
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* bar = gtk_menu_bar_new();
    Append(GTK_MENU_SHELL(bar), kBar);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 640, 480);
    g_signal_connect(area, "draw", G_CALLBACK(Draw), NULL);
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(area, "button-press-event", G_CALLBACK(Pressed), NULL);
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
