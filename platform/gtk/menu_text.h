// Menu texts as core parsed them, in GTK's terms.
#ifndef PIXMORA_GTK_MENU_TEXT_H
#define PIXMORA_GTK_MENU_TEXT_H

#include <string>

// A GTK mnemonic label: "_" before the byte `mnemonic` of the UTF-8 `label`
// (-1 for none), and each of the label's own "_" doubled so that it shows as
// itself.
std::string GtkMnemonicLabel(const std::string& label, int mnemonic);

// GTK's accelerator text for a shortcut shown beside an item: "Ctrl+",
// "Alt+" and "Shift+" become GTK's modifier names before one key named in
// letters and digits; empty for a shortcut not of that form.
std::string GtkAcceleratorText(const std::string& shortcut);

#endif
