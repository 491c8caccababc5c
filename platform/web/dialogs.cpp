// The open dialog, the page's list of its kept pictures beside the browser's
// file picker, and message boxes as modal dialogs over the frame.
#include "file_names.h"
#include "web.h"

#include <unistd.h>

#include <cstdio>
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

// The copy of a chosen file that the program has been given and not yet
// loaded, or empty.
std::string g_chosenCopy;

// Renames the copy at `path` to a name the program can carry; its path.
std::string CarryCopy(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string carried = path.substr(0, slash + 1) + WebCarriedName(path.substr(slash + 1));
    if (carried == path || std::rename(path.c_str(), carried.c_str()) == 0)
        return carried;
    unlink(path.c_str());
    return std::string();
}

}  // namespace

void WebDropChosenCopy()
{
    if (g_chosenCopy.empty())
        return;
    unlink(g_chosenCopy.c_str());
    g_chosenCopy.clear();
}

bool HostOpenFileDialog(HWND owner, const HostFileFilter* filters, int count, const HostOpenRules* rules,
                        std::string* pathUtf8)
{
    // A copy of an earlier choice that was never loaded goes first.
    WebDropChosenCopy();
    // The picker offers the first pair's files, as the system's dialog
    // starts with the first pair of the filter.
    const std::string accept = count > 0 ? AcceptOf(CoreAnsiToUtf8(filters[0].pattern)) : std::string();
    int copied = 0;
    char* chosen = pixmora_web_choose_file(WebWindowNumber(owner), accept.c_str(), &copied);
    if (!chosen)
        return false;
    *pathUtf8 = chosen;
    std::free(chosen);
    if (copied) {
        *pathUtf8 = CarryCopy(*pathUtf8);
        g_chosenCopy = *pathUtf8;
    }
    // The picker chooses only files that are there, and the copy is made
    // before the name comes back, so the program's rules have nothing to
    // refuse; were one refused, the picker could not open again without a
    // new action of the user's, so it counts as cancelled.
    return !pathUtf8->empty() && CoreOpenDialogRefusal(rules, pathUtf8->c_str()) == HostRefusal::None;
}

namespace {

// The page's name of the box's symbol; empty for none.
const char* IconName(HostBoxKind kind)
{
    switch (kind) {
    case HostBoxKind::Error:
        return "stop";
    case HostBoxKind::Question:
        return "question";
    case HostBoxKind::Warning:
        return "exclamation";
    case HostBoxKind::Information:
        return "information";
    case HostBoxKind::Plain:
        break;
    }
    return "";
}

}  // namespace

int HostMessageBox(HWND owner, const char* text, const char* caption, HostBoxKind kind)
{
    pixmora_web_message_box(WebWindowNumber(owner), CoreAnsiToUtf8(text).c_str(), CoreAnsiToUtf8(caption).c_str(),
                            IconName(kind));
    return IDOK;
}
