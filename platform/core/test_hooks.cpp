// The test hooks of platform/testing.h: each sets a flag or a log here, and
// the call it affects asks through test_hooks.h. The program never calls
// the Platform* functions, so in the editor every flag stays clear.
#include "test_hooks.h"
#include "testing.h"

namespace {

bool g_failNextDib = false;
bool g_failNextRegistration = false;
std::vector<MSG>* g_defWindowProcLog = nullptr;
std::vector<UINT>* g_messageBoxStyleLog = nullptr;

// Reads a one-shot flag and clears it.
bool Take(bool* flag)
{
    const bool set = *flag;
    *flag = false;
    return set;
}

}  // namespace

void PlatformFailNextCreateDIBSection()
{
    g_failNextDib = true;
}

void PlatformFailNextRegisterClass()
{
    g_failNextRegistration = true;
}

void PlatformRecordDefWindowProc(std::vector<MSG>* log)
{
    g_defWindowProcLog = log;
}

void PlatformRecordMessageBoxStyles(std::vector<UINT>* log)
{
    g_messageBoxStyleLog = log;
}

bool CoreTakeDibFailure()
{
    return Take(&g_failNextDib);
}

bool CoreTakeRegisterClassFailure()
{
    return Take(&g_failNextRegistration);
}

void CoreRecordDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_defWindowProcLog)
        g_defWindowProcLog->push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
}

void CoreRecordMessageBoxStyle(UINT style)
{
    if (g_messageBoxStyleLog)
        g_messageBoxStyleLog->push_back(style);
}
