// The tick count and double-click time, read through the headless clock.
#include "headless.h"
#include "host.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <time.h>

namespace {

TEST(GetTickCount, ReadsTheClockTheTestSets)
{
    for (DWORD ticks : {0u, 1u, 123456u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        HeadlessSetTickCount(ticks);
        EXPECT_EQ(ticks, GetTickCount());
    }
}

TEST(GetTickCount, StandsStillBetweenCalls)
{
    HeadlessSetTickCount(1000);
    const DWORD first = GetTickCount();
    EXPECT_EQ(first, GetTickCount());
}

TEST(GetDoubleClickTime, Is500MillisecondsUntilTheBackendSaysOtherwise)
{
    EXPECT_EQ(500u, GetDoubleClickTime());
    HeadlessSetDoubleClickTime(250);
    EXPECT_EQ(250u, GetDoubleClickTime());
}

// The real backends' tick count: the monotonic clock in milliseconds, cut
// to 32 bits.
TEST(CoreMonotonicTicks, FollowsTheMonotonicClockModulo2To32)
{
    struct timespec before, after;
    clock_gettime(CLOCK_MONOTONIC, &before);
    const DWORD ticks = CoreMonotonicTicks();
    clock_gettime(CLOCK_MONOTONIC, &after);
    const DWORD low = DWORD(uint64_t(before.tv_sec) * 1000u + uint64_t(before.tv_nsec) / 1000000u);
    const DWORD high = DWORD(uint64_t(after.tv_sec) * 1000u + uint64_t(after.tv_nsec) / 1000000u);
    // Unsigned differences, so the check holds across the wrap as well.
    EXPECT_LE(DWORD(ticks - low), DWORD(high - low));
}

}  // namespace
