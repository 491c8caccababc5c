#include "temp_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TempFolder::TempFolder(const std::string& name)
{
    std::string pattern = "/tmp/pixmora-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a temporary folder %s: %s\n", pattern.c_str(), std::strerror(errno));
        std::abort();
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    Remove();
}

bool TempFolder::Remove()
{
    if (m_path.empty())
        return true;
    const bool removed = RemoveTree(m_path);
    m_path.clear();
    return removed;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool RemoveTree(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return unlink(path.c_str()) == 0;
    // A test may have taken the permissions away to see a failure.
    chmod(path.c_str(), 0700);
    bool removed = true;
    for (const std::string& name : FolderEntries(path))
        removed = RemoveTree(path + "/" + name) && removed;
    return rmdir(path.c_str()) == 0 && removed;
}
