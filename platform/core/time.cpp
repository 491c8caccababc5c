// Time: the tick count and the double-click time come from the backend, so
// the headless one can set them; a real backend reads CoreMonotonicTicks.
#include "host.h"

#include <cstdint>
#include <time.h>

// Milliseconds of the monotonic clock, cut to 32 bits so that the count
// wraps at 2^32 as GetTickCount does.
DWORD CoreMonotonicTicks()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return DWORD(ms);
}

DWORD WINAPI GetTickCount(void)
{
    return HostTickCount();
}

UINT WINAPI GetDoubleClickTime(void)
{
    return HostDoubleClickTime();
}
