// Open-dialog filter patterns.
#include "file_filter.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>

namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string GlobOf(const std::string& pattern)
{
    if (pattern == "*.*" || pattern == "*")
        return "*";
    std::string glob;
    for (char c : pattern) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const char lower = char(c | 0x20);
            glob += '[';
            glob += lower;
            glob += char(lower - 0x20);
            glob += ']';
        } else if (c == '[') {
            // A bracket is an ordinary character in a Windows pattern.
            glob += "[[]";
        } else {
            glob += c;
        }
    }
    return glob;
}

}  // namespace

std::vector<std::string> GtkPatternsOf(const std::string& windowsPatterns)
{
    std::vector<std::string> globs;
    size_t start = 0;
    for (;;) {
        const size_t end = windowsPatterns.find(';', start);
        const std::string pattern = Trimmed(windowsPatterns.substr(start, end - start));
        if (!pattern.empty())
            globs.push_back(GlobOf(pattern));
        if (end == std::string::npos)
            return globs;
        start = end + 1;
    }
}

bool GtkFilterLists(const std::vector<std::string>& globs, const char* path)
{
    struct stat info;
    if (!path || stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    for (const std::string& glob : globs) {
        if (fnmatch(glob.c_str(), name, 0) == 0)
            return true;
    }
    return false;
}
