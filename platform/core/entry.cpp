// The editor's process entry: the platform's start-up code, which hands the
// program its instance, a null previous instance, the command line and the
// show command, and ends the process with WinMain's result as the exit code.
#include "module.h"

#include <windows.h>

#include <cstdlib>

int main()
{
    static char commandLine[] = "";
    // Passed to exit, as the run time's start-up code passes it: on the web
    // page main's frame is suspended and resumed while the program waits,
    // and a return from the resumed frame would reach no caller.
    std::exit(WinMain(CoreModuleInstance(), nullptr, commandLine, SW_SHOWDEFAULT));
}
