#include "private_home.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

bool MakeFolder(const std::string& path, mode_t mode)
{
    if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    // mkdir's mode passes through the umask; the runtime folder must be
    // exactly 0700.
    return chmod(path.c_str(), mode) == 0;
}

}  // namespace

bool MakePrivateHome(const std::string& folder, PrivateHome* home)
{
    PrivateHome made;
    made.home = folder + "/home";
    made.config = made.home + "/.config";
    made.data = made.home + "/.local/share";
    made.cache = made.home + "/.cache";
    made.runtime = folder + "/runtime";
    for (const std::string& path : {made.home, made.config, made.home + "/.local", made.data, made.cache}) {
        if (!MakeFolder(path, 0755))
            return false;
    }
    if (!MakeFolder(made.runtime, 0700))
        return false;
    *home = made;
    return true;
}

std::vector<std::string> HomeEnvironment(const PrivateHome& home)
{
    return {"HOME=" + home.home, "XDG_CONFIG_HOME=" + home.config, "XDG_DATA_HOME=" + home.data,
            "XDG_CACHE_HOME=" + home.cache, "XDG_RUNTIME_DIR=" + home.runtime,
            // The session bus is looked for in the runtime folder, where
            // there is none. Left unset, GLib would start a bus of its own
            // that nothing here owns.
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.runtime + "/bus"};
}
