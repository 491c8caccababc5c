// Menu texts: mnemonics and the shortcut label.
#include "menu_text.h"

namespace {

std::string MnemonicLabel(const std::string& text)
{
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool more = i + 1 < text.size();
        if (c == '&' && more && text[i + 1] == '&') {
            label += '&';
            ++i;
        } else if (c == '&') {
            // A lone "&" at the end marks nothing and shows nothing.
            if (more)
                label += '_';
        } else if (c == '_') {
            label += "__";
        } else {
            label += c;
        }
    }
    return label;
}

std::string Accelerator(const std::string& shortcut)
{
    static const struct {
        const char* windowsName;
        const char* gtkName;
    } kModifiers[] = {{"Ctrl+", "<Control>"}, {"Alt+", "<Alt>"}, {"Shift+", "<Shift>"}};

    std::string accelerator;
    std::string rest = shortcut;
    for (bool found = true; found;) {
        found = false;
        for (const auto& modifier : kModifiers) {
            const std::string name = modifier.windowsName;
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

}  // namespace

MenuText ConvertMenuText(const std::string& utf8)
{
    const size_t tab = utf8.find('\t');
    if (tab == std::string::npos)
        return MenuText{MnemonicLabel(utf8), std::string()};
    return MenuText{MnemonicLabel(utf8.substr(0, tab)), Accelerator(utf8.substr(tab + 1))};
}
