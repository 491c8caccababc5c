#include "headless_run.h"

#include "core/module.h"

#include <windows.h>

#include <unistd.h>

#include <climits>

int RunHeadless(const std::string& folder, std::vector<HeadlessStep> steps)
{
    char previous[PATH_MAX];
    if (!getcwd(previous, sizeof previous) || chdir(folder.c_str()) != 0)
        return -1;
    HeadlessSetScript(std::move(steps));
    static char commandLine[] = "";
    const int exitCode = WinMain(CoreModuleInstance(), nullptr, commandLine, SW_SHOWNORMAL);
    return chdir(previous) == 0 ? exitCode : -1;
}

HeadlessStep Snapshot(std::vector<TestImage>* views)
{
    return HeadlessCall([views] {
        const HeadlessImage client = HeadlessClientImage(HeadlessMainWindow());
        TestImage image(client.width, client.height);
        image.pixels = client.pixels;
        views->push_back(image);
    });
}

HeadlessStep At(DWORD ticks)
{
    return HeadlessCall([ticks] { HeadlessSetTickCount(ticks); });
}

int CellX(int column)
{
    return 58 + 16 * column;
}

int CellY(int row)
{
    return 58 + 16 * row;
}
