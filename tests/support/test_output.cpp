#include "test_output.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

std::string TestOutputFolder()
{
    const char* folder = std::getenv("PIXMORA_TEST_OUTPUT");
    if (!folder || !*folder)
        return ".";
    mkdir(folder, 0755);
    return folder;
}

std::string MakeTestFolder(const std::string& name)
{
    // Absolute, since the programs started there run in folders of their own.
    const std::string parent =
        std::filesystem::weakly_canonical(std::filesystem::absolute(TestOutputFolder())).string();
    std::string pattern = parent + "/";
    for (char c : name)
        pattern += c == '/' ? '-' : c;
    pattern += "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return std::string();
    return pattern;
}
