// A menu resource's flat layout as the tree backends show, and the state of
// a command in it.
#include "menu_tree.h"

namespace {

bool IsSeparator(const ResourceMenuItem& item)
{
    return (item.flags & MF_SEPARATOR) || ((!item.text || !*item.text) && !(item.flags & MF_POPUP));
}

// The entries from `*next` up to the one marked MF_END, each popup with the
// entries that follow it.
std::vector<HostMenuItem> Level(const ResourceMenuItems& menu, int* next)
{
    std::vector<HostMenuItem> level;
    while (*next < menu.count) {
        const ResourceMenuItem& entry = menu.items[(*next)++];
        HostMenuItem item;
        if (IsSeparator(entry)) {
            item.kind = HostMenuItem::Separator;
        } else {
            CoreParseMenuText(CoreAnsiToUtf8(entry.text), &item);
            item.enabled = !(entry.flags & (MF_GRAYED | MF_DISABLED));
            if (entry.flags & MF_POPUP) {
                item.kind = HostMenuItem::Popup;
                item.items = Level(menu, next);
            } else {
                item.id = entry.id;
            }
        }
        level.push_back(std::move(item));
        if (entry.flags & MF_END)
            break;
    }
    return level;
}

}  // namespace

std::vector<HostMenuItem> CoreMenuTree(const ResourceMenuItems& menu)
{
    std::vector<HostMenuItem> bar;
    int next = 0;
    // A menu bar is one level; its last entry is marked like any other.
    while (next < menu.count) {
        std::vector<HostMenuItem> level = Level(menu, &next);
        for (HostMenuItem& item : level)
            bar.push_back(std::move(item));
    }
    return bar;
}

void CoreParseMenuText(const std::string& utf8, HostMenuItem* item)
{
    const size_t tab = utf8.find('\t');
    const std::string text = utf8.substr(0, tab);
    item->shortcut = tab == std::string::npos ? std::string() : utf8.substr(tab + 1);
    item->label.clear();
    item->mnemonic = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            item->label += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            item->label += '&';
            ++i;
        } else if (i + 1 < text.size() && item->mnemonic < 0) {
            // The marked character, which may take several bytes, is copied
            // as the following ones are.
            item->mnemonic = int(item->label.size());
        }
    }
}

CoreMenuCommand CoreFindMenuCommand(const std::vector<HostMenuItem>& menu, UINT id)
{
    for (const HostMenuItem& item : menu) {
        if (item.kind == HostMenuItem::Command && item.id == id)
            return item.enabled ? CoreMenuCommand::Enabled : CoreMenuCommand::Grayed;
        if (item.kind != HostMenuItem::Popup)
            continue;
        const CoreMenuCommand inside = CoreFindMenuCommand(item.items, id);
        if (inside != CoreMenuCommand::Missing)
            return item.enabled ? inside : CoreMenuCommand::Grayed;
    }
    return CoreMenuCommand::Missing;
}
