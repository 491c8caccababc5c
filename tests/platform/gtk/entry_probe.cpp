// desktop_entry_probe ID: the program GIO would start for the desktop entry
// ID (such as pixmora.desktop), looked up as desktops look it up, in the
// applications/ folders of XDG_DATA_HOME and XDG_DATA_DIRS. Prints the path
// of the program Exec names, found as GIO finds it; exits 1 when GIO lists
// no such entry, which it also does when it cannot find that program.
#include <gio/gdesktopappinfo.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DESKTOP-ENTRY-ID\n", argv[0]);
        return 2;
    }
    GDesktopAppInfo* info = g_desktop_app_info_new(argv[1]);
    if (!info) {
        std::fprintf(stderr, "%s: GIO lists no entry %s\n", argv[0], argv[1]);
        return 1;
    }
    // The program is the first word of Exec as a shell splits it, as GIO
    // splits it to start the program.
    gchar** words = nullptr;
    const char* commandline = g_app_info_get_commandline(G_APP_INFO(info));
    gchar* path = nullptr;
    if (commandline && g_shell_parse_argv(commandline, nullptr, &words, nullptr))
        path = g_find_program_in_path(words[0]);
    std::printf("%s\n", path ? path : "");
    g_free(path);
    g_strfreev(words);
    g_object_unref(info);
    return 0;
}
