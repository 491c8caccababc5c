// The editor's process entry: the platform's start-up code, which hands the
// program its instance, a null previous instance, the command line and the
// show command, and makes WinMain's result the exit code.
#include "module.h"

#include <windows.h>

int main()
{
    static char commandLine[] = "";
    return WinMain(CoreModuleInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
}
