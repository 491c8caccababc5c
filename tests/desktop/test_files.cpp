#include "test_files.h"

#include "image_check.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string MakeTestFolder(const std::string& name)
{
    // Absolute, since the programs started there run in folders of their own.
    mkdir(TestOutputFolder().c_str(), 0755);
    const std::string parent = std::filesystem::weakly_canonical(std::filesystem::absolute(TestOutputFolder())).string();
    std::string pattern = parent + "/";
    for (char c : name)
        pattern += c == '/' ? '-' : c;
    pattern += "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return std::string();
    return pattern;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    return bool(file);
}
