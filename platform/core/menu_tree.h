// Menus as a backend shows them: the flat layout of a menu resource parsed
// once into a tree of HostMenuItem (host.h), and what the tree says about a
// command the user chose.
#ifndef PIXMORA_CORE_MENU_TREE_H
#define PIXMORA_CORE_MENU_TREE_H

#include "host.h"
#include "resources.h"

#include <string>
#include <vector>

// The items of a menu bar from the resource's layout: each popup with the
// entries that follow it, up to the one marked MF_END. An entry without
// text that is not a popup is a separator, as the resource compiler writes
// MENUITEM SEPARATOR.
std::vector<HostMenuItem> CoreMenuTree(const ResourceMenuItems& menu);

// Fills the label, mnemonic and shortcut of `item` from a UTF-8 menu text:
// the shortcut is what follows the first tab; in the label "&&" is one "&",
// the first other "&" marks the character after it as the mnemonic, later
// ones mark nothing, and a lone "&" at the end is dropped.
void CoreParseMenuText(const std::string& utf8, HostMenuItem* item);

// CoreFindMenuCommand, which the backends ask too, is declared in host.h.

#endif
