// Temporary folders of a test's own, made fresh and removed with all they
// hold.
#ifndef PIXMORA_TEST_TEMP_FOLDER_H
#define PIXMORA_TEST_TEMP_FOLDER_H

#include <string>
#include <vector>

// A fresh, empty folder /tmp/pixmora-<name>-XXXXXX, removed with all it holds
// when the object goes. Ends the process with a message when the folder
// cannot be made: nothing that needs one can run, and a path built on an
// empty one would name the root folder.
class TempFolder {
public:
    explicit TempFolder(const std::string& name = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    // Removes the folder now; false when something in it stayed.
    bool Remove();

private:
    std::string m_path;
};

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder);

// Removes `path` and, for a folder, all below it, links not followed; false
// when something stayed.
bool RemoveTree(const std::string& path);

#endif
