// The open dialog and message boxes: modal GTK dialogs over their owner.
#include "backend.h"
#include "file_filter.h"
#include "open_refusal.h"

#include <algorithm>

namespace {

// The titles and buttons the system's own dialogs carry in Japanese.
const char kOpenTitle[] = "開く";
const char kOpenButton[] = "開く(_O)";
const char kCancelButton[] = "キャンセル(_C)";
const char kOkButton[] = "OK";

// The work area of the monitor that shows `window`, or of the first one.
bool WorkArea(GtkWidget* window, GdkRectangle* area)
{
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkMonitor* monitor = nullptr;
    if (GdkWindow* gdkWindow = gtk_widget_get_window(window))
        monitor = gdk_display_get_monitor_at_window(display, gdkWindow);
    if (!monitor)
        monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return false;
    gdk_monitor_get_workarea(monitor, area);
    return true;
}

// The file chooser takes its size from its font, or from GSettings where its
// last run kept it, either of which can be larger than a small screen, and
// it takes it as it is shown. It is never made larger than nine tenths of
// the owner's work area each way, a limit set before it is shown because a
// Wayland compositor places a window by the size it first shows at, and the
// program cannot move it afterwards.
void LimitSize(GtkWidget* dialog, GtkWindow* owner)
{
    GdkRectangle area;
    if (!WorkArea(owner ? GTK_WIDGET(owner) : dialog, &area))
        return;
    GdkGeometry limits = {};
    limits.max_width = area.width * 9 / 10;
    limits.max_height = area.height * 9 / 10;
    gtk_window_set_geometry_hints(GTK_WINDOW(dialog), nullptr, &limits, GDK_HINT_MAX_SIZE);
}

// Where the window system lets the program place its windows, the chooser
// once shown is brought inside the work area of the monitor it is on.
gboolean MoveOnScreen(GtkWidget* dialog, GdkEvent*, gpointer)
{
    GdkRectangle area;
    if (!WorkArea(dialog, &area))
        return FALSE;
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
    width = std::min(width, area.width * 9 / 10);
    height = std::min(height, area.height * 9 / 10);
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(dialog), &x, &y);
    const bool inside = x >= area.x && y >= area.y && x + width <= area.x + area.width &&
                        y + height <= area.y + area.height;
    if (!inside)
        gtk_window_move(GTK_WINDOW(dialog), area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
    return FALSE;
}

// Dialogs running now, one inside another at most in principle.
int g_modalDepth = 0;

// Runs a dialog modally over its owner and gives the owner the keyboard
// back afterwards, which without a window manager nobody else would. The
// dialog goes with its owner, as owned windows do, and ends with
// GTK_RESPONSE_NONE; the owner's widgets may be gone by the time it returns.
int RunModal(GtkWidget* dialog, HWND owner)
{
    GtkShowPendingWindows();
    GtkWindow* parent = GtkOwnerWindow(owner);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    if (parent) {
        gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    }
    GtkFocusWhenMapped(dialog);
    bool destroyed = false;
    g_object_ref(dialog);
    const gulong watch = g_signal_connect(
        dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &destroyed);
    ++g_modalDepth;
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    --g_modalDepth;
    // A destroyed dialog has dropped its handlers already.
    if (g_signal_handler_is_connected(dialog, watch))
        g_signal_handler_disconnect(dialog, watch);
    if (!destroyed)
        gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    parent = GtkOwnerWindow(owner);
    if (parent && gtk_widget_get_mapped(GTK_WIDGET(parent)))
        gdk_window_focus(gtk_widget_get_window(GTK_WIDGET(parent)), GDK_CURRENT_TIME);
    return response;
}

GtkMessageType MessageTypeOf(HostBoxKind kind)
{
    switch (kind) {
    case HostBoxKind::Error:
        return GTK_MESSAGE_ERROR;
    case HostBoxKind::Question:
        return GTK_MESSAGE_QUESTION;
    case HostBoxKind::Warning:
        return GTK_MESSAGE_WARNING;
    case HostBoxKind::Information:
        return GTK_MESSAGE_INFO;
    case HostBoxKind::Plain:
        break;
    }
    return GTK_MESSAGE_OTHER;
}

// One pair of the program's filter as a GTK filter that lists the regular
// files its patterns match; GTK shows folders whatever the filter says.
GtkFileFilter* FilterOf(const HostFileFilter& pair)
{
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, CoreAnsiToUtf8(pair.description).c_str());
    // Converted first: a code page 932 trail byte can be a letter, which
    // the glob would split from its lead byte.
    auto* globs = new std::vector<std::string>(GtkPatternsOf(CoreAnsiToUtf8(pair.pattern)));
    gtk_file_filter_add_custom(
        filter, GTK_FILE_FILTER_FILENAME,
        [](const GtkFileFilterInfo* info, gpointer data) -> gboolean {
            return GtkFilterLists(*static_cast<const std::vector<std::string>*>(data), info->filename);
        },
        globs, [](gpointer data) { delete static_cast<std::vector<std::string>*>(data); });
    return filter;
}

// What an open dialog run needs in its response handler.
struct OpenDialogState {
    const HostOpenRules* rules;
    std::string* pathUtf8;
    GtkWidget* refusalBar = nullptr;  // says why a name was refused
    GtkWidget* refusalText = nullptr;
};

// A bar at the top of the dialog, hidden until a name is refused: the
// refusal is said inside the dialog, which stays open under it.
void AddRefusalBar(GtkWidget* dialog, OpenDialogState* state)
{
    GtkWidget* bar = gtk_info_bar_new();
    gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_ERROR);
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
    gtk_widget_show(label);
    gtk_widget_set_no_show_all(bar, TRUE);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_box_pack_start(GTK_BOX(content), bar, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(content), bar, 0);
    state->refusalBar = bar;
    state->refusalText = label;
}

// GTK's chooser takes a typed name whether or not it exists or is a file,
// and any name the file system holds, so core's test is made here; stopping
// the response keeps the dialog running. The
// name is read before RunModal destroys the dialog with it.
void OnOpenResponse(GtkDialog* dialog, int response, gpointer data)
{
    if (response != GTK_RESPONSE_ACCEPT)
        return;
    auto* state = static_cast<OpenDialogState*>(data);
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (!name)
        return;
    const HostRefusal refusal = CoreOpenDialogRefusal(state->rules, name);
    if (refusal != HostRefusal::None) {
        gtk_label_set_text(GTK_LABEL(state->refusalText), GtkOpenRefusalText(refusal, name).c_str());
        gtk_widget_show(state->refusalBar);
        g_signal_stop_emission_by_name(dialog, "response");
    } else {
        *state->pathUtf8 = name;
    }
    g_free(name);
}

}  // namespace

bool GtkInModalLoop()
{
    return g_modalDepth > 0;
}

bool HostOpenFileDialog(HWND owner, const HostFileFilter* filters, int count, const HostOpenRules* rules,
                        std::string* pathUtf8)
{
    GtkWidget* dialog = gtk_file_chooser_dialog_new(kOpenTitle, GtkOwnerWindow(owner), GTK_FILE_CHOOSER_ACTION_OPEN,
                                                    kCancelButton, GTK_RESPONSE_CANCEL, kOpenButton,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // With no folder of the program's own the dialog starts where the
    // process is, as the system's dialog does for a program run from there.
    gchar* folder = g_get_current_dir();
    gtk_file_chooser_set_current_folder(chooser, folder);
    g_free(folder);
    for (int i = 0; i < count; ++i)
        gtk_file_chooser_add_filter(chooser, FilterOf(filters[i]));
    LimitSize(dialog, GtkOwnerWindow(owner));
    g_signal_connect(dialog, "map-event", G_CALLBACK(MoveOnScreen), nullptr);

    OpenDialogState state = {rules, pathUtf8};
    AddRefusalBar(dialog, &state);
    pathUtf8->clear();
    g_signal_connect(dialog, "response", G_CALLBACK(OnOpenResponse), &state);
    const bool chosen = RunModal(dialog, owner) == GTK_RESPONSE_ACCEPT;
    return chosen && !pathUtf8->empty();
}

int HostMessageBox(HWND owner, const char* text, const char* caption, HostBoxKind kind)
{
    GtkWindow* parent = GtkOwnerWindow(owner);
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, MessageTypeOf(kind),
                                               GTK_BUTTONS_NONE, "%s", CoreAnsiToUtf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), CoreAnsiToUtf8(caption).c_str());
    gtk_dialog_add_button(GTK_DIALOG(dialog), kOkButton, GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    // A short text such as "test.s" would make a box narrower than its
    // title; the system's boxes have a width they do not go below.
    gtk_widget_set_size_request(dialog, 280, -1);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    // Closing the box any other way is taken as OK, as a box with only an
    // OK button does on Windows.
    RunModal(dialog, owner);
    return IDOK;
}
