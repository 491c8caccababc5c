// When memory for the surface object itself cannot be had, the window is
// refused just as when the surface cannot be created.
#include "program_run.h"

#include "display/dib_surface.h"

#include <gtest/gtest.h>

#include <new>

namespace {

bool g_refuseNoThrowNew = false;

}  // namespace

// The program allocates the surface with the no-throw new; the rest of the
// process allocates with the throwing one, untouched here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_refuseNoThrowNew)
        return nullptr;
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

TEST(SurfaceAllocation, RefusedAllocationEndsTheProgramWithExitCode0)
{
    const DWORD objectsBefore = LiveGdiObjects();
    g_refuseNoThrowNew = true;
    const int exitCode = RunProgram({});
    g_refuseNoThrowNew = false;

    EXPECT_EQ(0, exitCode);
    EXPECT_EQ(nullptr, g_surface);
    EXPECT_EQ(nullptr, HeadlessMainWindow());
    EXPECT_EQ(0, HeadlessShowCount());
    EXPECT_EQ(objectsBefore, LiveGdiObjects());
}
