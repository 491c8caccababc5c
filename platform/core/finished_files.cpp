// Which files the program has finished, for a backend that must hand them on.
//
// A name that GetTempFileNameA made is the program's scratch until the file
// is moved to another name, so a save that writes a temporary file and then
// moves it over the target finishes the target once and the scratch never.
#include "file_system.h"
#include "host.h"
#include "temporary_files.h"

#include <unistd.h>

#include <climits>
#include <map>
#include <vector>

namespace {

// A scratch file that GetTempFileNameA made: its descriptor, held open to
// mark it live, or -1 for one noted by name only, and its status as made.
struct TemporaryFile {
    int fd = -1;
    struct stat made = {};
};

// The scratch files that exist, by absolute, lexically normalised path.
std::map<std::string, TemporaryFile> g_temporaryFiles;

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

// Forgets a scratch file, and lets its descriptor go.
static void Forget(const std::string& utf8)
{
    const auto found = g_temporaryFiles.find(Normalised(utf8));
    if (found == g_temporaryFiles.end())
        return;
    if (found->second.fd >= 0)
        close(found->second.fd);
    g_temporaryFiles.erase(found);
}

void CoreNoteTemporaryFile(const std::string& utf8)
{
    g_temporaryFiles.emplace(Normalised(utf8), TemporaryFile());
}

void CoreKeepTemporaryFile(const std::string& utf8, int fd)
{
    Forget(utf8);
    TemporaryFile kept;
    kept.fd = fd;
    if (fstat(fd, &kept.made) != 0)
        kept.made = {};
    g_temporaryFiles[Normalised(utf8)] = kept;
}

bool CoreMadeTemporaryFile(const std::string& utf8, struct stat* made)
{
    const auto found = g_temporaryFiles.find(Normalised(utf8));
    if (found == g_temporaryFiles.end() || found->second.fd < 0)
        return false;
    *made = found->second.made;
    return true;
}

void CoreFileGone(const std::string& utf8)
{
    Forget(utf8);
}

bool CoreFileChanged(const std::string& utf8)
{
    if (g_temporaryFiles.count(Normalised(utf8)))
        return true;
    return HostFileFinished(utf8.c_str());
}

bool CoreFileMoved(const std::string& from, const std::string& to)
{
    Forget(from);
    return CoreFileChanged(to);
}
