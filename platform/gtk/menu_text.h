// Menu texts as a menu resource writes them, in GTK's terms.
#ifndef PIXMORA_GTK_MENU_TEXT_H
#define PIXMORA_GTK_MENU_TEXT_H

#include <string>

struct MenuText {
    std::string label;        // GTK mnemonic label: "_" before the mnemonic
    std::string accelerator;  // GTK accelerator text, "<Control>N"; empty when none
};

// Splits a UTF-8 menu text at its tab into the label and the shortcut shown
// beside it. In the label "&x" marks x as the mnemonic and "&&" is one "&";
// GTK's own "_" is doubled so that it shows as itself. The shortcut's
// "Ctrl+", "Alt+" and "Shift+" become GTK's modifier names; a shortcut that
// is not of that form yields no accelerator.
MenuText ConvertMenuText(const std::string& utf8);

#endif
