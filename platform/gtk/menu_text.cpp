// Menu texts: the mnemonic label and the shortcut's accelerator text.
#include "menu_text.h"

std::string GtkMnemonicLabel(const std::string& label, int mnemonic)
{
    std::string gtk;
    for (size_t i = 0; i < label.size(); ++i) {
        if (int(i) == mnemonic)
            gtk += '_';
        if (label[i] == '_')
            gtk += "__";
        else
            gtk += label[i];
    }
    return gtk;
}

std::string GtkAcceleratorText(const std::string& shortcut)
{
    static const struct {
        const char* shownName;
        const char* gtkName;
    } kModifiers[] = {{"Ctrl+", "<Control>"}, {"Alt+", "<Alt>"}, {"Shift+", "<Shift>"}};

    std::string accelerator;
    std::string rest = shortcut;
    for (bool found = true; found;) {
        found = false;
        for (const auto& modifier : kModifiers) {
            const std::string name = modifier.shownName;
            if (rest.compare(0, name.size(), name) == 0) {
                accelerator += modifier.gtkName;
                rest.erase(0, name.size());
                found = true;
            }
        }
    }
    // What is left must name one key, in letters and digits.
    if (rest.empty())
        return std::string();
    for (char c : rest) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return std::string();
    }
    return accelerator + rest;
}
