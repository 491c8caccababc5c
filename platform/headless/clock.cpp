// The headless backend's clock: it stands still unless a test sets it, so
// every run sees the same tick counts.
#include "headless.h"
#include "host.h"

static DWORD g_tickCount = 0;          // what GetTickCount returns
static UINT g_doubleClickTime = 500;   // what GetDoubleClickTime returns

DWORD HostTickCount()
{
    return g_tickCount;
}

UINT HostDoubleClickTime()
{
    return g_doubleClickTime;
}

void HeadlessSetTickCount(DWORD ticks)
{
    g_tickCount = ticks;
}

void HeadlessSetDoubleClickTime(UINT milliseconds)
{
    g_doubleClickTime = milliseconds;
}
