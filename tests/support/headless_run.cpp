#include "headless_run.h"

#include <unistd.h>

#include <climits>

int RunHeadless(const std::string& folder, std::vector<HeadlessStep> steps)
{
    char previous[PATH_MAX];
    if (!getcwd(previous, sizeof previous) || chdir(folder.c_str()) != 0)
        return -1;
    const int exitCode = RunProgram(std::move(steps));
    return chdir(previous) == 0 ? exitCode : -1;
}

HeadlessStep Snapshot(std::vector<TestImage>* views)
{
    return HeadlessCall([views] { views->push_back(ClientImage()); });
}

HeadlessStep At(DWORD ticks)
{
    return HeadlessCall([ticks] { HeadlessSetTickCount(ticks); });
}
