// Which files the program has finished, for a backend that must hand them on.
//
// A name that GetTempFileNameA made is the program's scratch until the file
// is moved to another name, so a save that writes a temporary file and then
// moves it over the target finishes the target once and the scratch never.
#include "file_system.h"
#include "host.h"

#include <unistd.h>

#include <climits>
#include <set>
#include <vector>

namespace {

// Absolute, lexically normalised paths of the scratch files that exist.
std::set<std::string> g_temporaryFiles;

// One spelling per file, whatever the current directory and however the
// program wrote the name: absolute, without "." and ".." parts.
std::string Normalised(const std::string& utf8)
{
    std::string path = utf8;
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            path = std::string(cwd) + "/" + path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normalised;
    for (const std::string& part : parts)
        normalised += "/" + part;
    return normalised.empty() ? "/" : normalised;
}

}  // namespace

void CoreNoteTemporaryFile(const std::string& utf8)
{
    g_temporaryFiles.insert(Normalised(utf8));
}

void CoreFileGone(const std::string& utf8)
{
    g_temporaryFiles.erase(Normalised(utf8));
}

bool CoreFileChanged(const std::string& utf8)
{
    if (g_temporaryFiles.count(Normalised(utf8)))
        return true;
    return HostFileFinished(utf8.c_str());
}

bool CoreFileMoved(const std::string& from, const std::string& to)
{
    g_temporaryFiles.erase(Normalised(from));
    return CoreFileChanged(to);
}
