// The open dialog as the browser's file picker, and message boxes as modal
// dialogs over the frame.
#include "web.h"

#include <cstdlib>

namespace {

// The accept attribute for a filter's patterns ("*.s;*.t" gives ".s,.t"):
// empty, offering every file, when a pattern is not a plain extension, which
// the attribute cannot say, or is "*.*".
std::string AcceptOf(const std::string& patterns)
{
    std::string accept;
    size_t start = 0;
    for (;;) {
        const size_t end = patterns.find(';', start);
        std::string pattern = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t first = pattern.find_first_not_of(' ');
        if (first == std::string::npos)
            pattern.clear();
        else
            pattern = pattern.substr(first, pattern.find_last_not_of(' ') - first + 1);
        if (!pattern.empty()) {
            const bool extension = pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 &&
                                   pattern.find_first_of("*?.", 2) == std::string::npos;
            if (!extension)
                return std::string();
            accept += (accept.empty() ? "" : ",") + pattern.substr(1);
        }
        if (end == std::string::npos)
            return accept;
        start = end + 1;
    }
}

}  // namespace

bool HostOpenFileDialog(HWND, const HostFileFilter* filters, int count, DWORD flags, std::string* pathUtf8)
{
    // The picker offers the first pair's files, as the system's dialog
    // starts with the first pair of the filter.
    const std::string accept = count > 0 ? AcceptOf(CoreAnsiToUtf8(filters[0].pattern)) : std::string();
    char* chosen = pixmora_web_choose_file(accept.c_str());
    if (!chosen)
        return false;
    *pathUtf8 = chosen;
    std::free(chosen);
    // The picker chooses only files that are there, and the copy is made
    // before the name comes back, so the program's flags have nothing to
    // refuse; were one refused, the picker could not open again without a
    // new action of the user's, so it counts as cancelled.
    return !pathUtf8->empty() && CoreOpenDialogRefusal(flags, pathUtf8->c_str()) == 0;
}

namespace {

// The page's name of the style's icon, its 0xF0 bits; empty for none.
const char* IconName(UINT style)
{
    switch (style & 0xF0) {
    case MB_ICONHAND:
        return "stop";
    case MB_ICONQUESTION:
        return "question";
    case MB_ICONEXCLAMATION:
        return "exclamation";
    case MB_ICONASTERISK:
        return "information";
    default:
        return "";
    }
}

}  // namespace

int HostMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    pixmora_web_message_box(WebWindowNumber(owner), CoreAnsiToUtf8(text).c_str(), CoreAnsiToUtf8(caption).c_str(),
                            IconName(style));
    return IDOK;
}
