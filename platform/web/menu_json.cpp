// A window's menu as JSON for the page, which builds the menu bar from it.
#include "web.h"

#include <cstdio>

namespace {

// A JSON string: quotes, backslashes and control characters escaped, the
// rest UTF-8 as it is.
std::string Quoted(const std::string& utf8)
{
    std::string quoted = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += char(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            quoted += escape;
        } else {
            quoted += char(c);
        }
    }
    return quoted + "\"";
}

bool IsSeparator(const HostMenuItem& item)
{
    return (item.flags & MF_SEPARATOR) || ((!item.text || !*item.text) && !(item.flags & MF_POPUP));
}

// The entries from `*next` up to the one marked MF_END, each popup with
// the entries that follow it.
std::string Entries(const HostMenu& menu, int* next)
{
    std::string json;
    while (*next < menu.count) {
        const HostMenuItem& item = menu.items[(*next)++];
        if (!json.empty())
            json += ",";
        if (IsSeparator(item)) {
            json += "{\"separator\":true}";
        } else {
            json += "{\"text\":" + Quoted(CoreAnsiToUtf8(item.text)) + ",\"id\":" + std::to_string(item.id) +
                    ",\"grayed\":" + ((item.flags & (MF_GRAYED | MF_DISABLED)) ? "true" : "false");
            if (item.flags & MF_POPUP)
                json += ",\"items\":[" + Entries(menu, next) + "]";
            json += "}";
        }
        if (item.flags & MF_END)
            break;
    }
    return json;
}

}  // namespace

std::string WebMenuJson(const HostMenu& menu)
{
    std::string bar;
    int next = 0;
    // A menu bar is one level; its last entry is marked like any other.
    while (next < menu.count) {
        const std::string entries = Entries(menu, &next);
        if (!bar.empty() && !entries.empty())
            bar += ",";
        bar += entries;
    }
    return "[" + bar + "]";
}
