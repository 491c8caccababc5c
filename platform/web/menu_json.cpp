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

// The bytes of the UTF-8 character that starts at `at`.
size_t CharacterLength(const std::string& utf8, size_t at)
{
    size_t end = at + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

std::string Label(const HostMenuItem& item)
{
    std::string before = item.label;
    std::string mnemonic;
    std::string after;
    if (item.mnemonic >= 0 && size_t(item.mnemonic) < item.label.size()) {
        const size_t at = size_t(item.mnemonic);
        const size_t length = CharacterLength(item.label, at);
        before = item.label.substr(0, at);
        mnemonic = item.label.substr(at, length);
        after = item.label.substr(at + length);
    }
    return "\"before\":" + Quoted(before) + ",\"mnemonic\":" + Quoted(mnemonic) + ",\"after\":" + Quoted(after);
}

std::string Entries(const std::vector<HostMenuItem>& items)
{
    std::string json;
    for (const HostMenuItem& item : items) {
        if (!json.empty())
            json += ",";
        if (item.kind == HostMenuItem::Separator) {
            json += "{\"separator\":true}";
            continue;
        }
        json += "{" + Label(item) + ",\"shortcut\":" + Quoted(item.shortcut) + ",\"id\":" + std::to_string(item.id) +
                ",\"grayed\":" + (item.enabled ? "false" : "true");
        if (item.kind == HostMenuItem::Popup)
            json += ",\"items\":[" + Entries(item.items) + "]";
        json += "}";
    }
    return json;
}

}  // namespace

std::string WebMenuJson(const std::vector<HostMenuItem>& menu)
{
    return "[" + Entries(menu) + "]";
}
