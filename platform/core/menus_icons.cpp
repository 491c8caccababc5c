// Resources of the module: the class menu, LoadIconA and LoadCursorA, served
// from the tables generated at build time.
#include "menu_tree.h"
#include "module.h"
#include "resources.h"
#include "window.h"

#include <windows.h>

#include <map>

namespace {

// The standard arrow, the one system cursor there is.
struct SystemCursor {
    int unused;
} g_arrowCursor;

const ResourceMenu* FindMenu(WORD id)
{
    for (int i = 0; i < g_resourceMenuCount; ++i) {
        if (g_resourceMenus[i].id == id)
            return &g_resourceMenus[i];
    }
    return nullptr;
}

}  // namespace

// Menus and icons are read-only tables, so their handles are the addresses of
// the table entries and nothing is ever freed.
HMENU CoreLoadClassMenu(const CoreWindowClass& windowClass)
{
    const LPCSTR name = windowClass.fields.lpszMenuName;
    if (!name || !IS_INTRESOURCE(name) || windowClass.fields.hInstance != CoreModuleInstance())
        return nullptr;
    const ResourceMenu* menu = FindMenu(WORD(uintptr_t(name)));
    return menu ? reinterpret_cast<HMENU>(const_cast<ResourceMenu*>(menu)) : nullptr;
}

// Each menu is parsed once, when a window first shows it, and kept for good,
// as its table entry is.
const std::vector<HostMenuItem>* CoreHostMenu(HMENU menu)
{
    static std::map<const ResourceMenu*, std::vector<HostMenuItem>> parsed;
    for (int i = 0; i < g_resourceMenuCount; ++i) {
        const ResourceMenu* resource = &g_resourceMenus[i];
        if (reinterpret_cast<const ResourceMenu*>(menu) != resource)
            continue;
        auto found = parsed.find(resource);
        if (found == parsed.end())
            found = parsed.emplace(resource, CoreMenuTree(resource->menu)).first;
        return &found->second;
    }
    return nullptr;
}

const HostIcon* CoreHostIcon(HICON icon)
{
    for (int i = 0; i < g_resourceIconGroupCount; ++i) {
        if (reinterpret_cast<const ResourceIconGroup*>(icon) == &g_resourceIconGroups[i])
            return &g_resourceIconGroups[i].icon;
    }
    return nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (hInstance != CoreModuleInstance() || !IS_INTRESOURCE(lpIconName))
        return nullptr;
    const WORD id = WORD(uintptr_t(lpIconName));
    for (int i = 0; i < g_resourceIconGroupCount; ++i) {
        if (g_resourceIconGroups[i].id == id)
            return reinterpret_cast<HICON>(const_cast<ResourceIconGroup*>(&g_resourceIconGroups[i]));
    }
    return nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (hInstance || lpCursorName != IDC_ARROW)
        return nullptr;
    return reinterpret_cast<HCURSOR>(&g_arrowCursor);
}
