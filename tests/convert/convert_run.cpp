#include "convert_run.h"

ChildResult Convert(const std::vector<std::string>& arguments, int timeoutMs)
{
    std::vector<std::string> argv = {PIXMORA_CONVERT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv, EnvironmentWith({}), "", timeoutMs);
}

ChildResult ConvertWithAddressSpace(long kilobytes, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"",
                                     PIXMORA_CONVERT};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv, EnvironmentWith({}), "", 60000);
}
