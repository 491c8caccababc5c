// Preloaded into the converter by the tests of two writers at once:
// - with PIXMORA_TEST_HOLD_MARKER set, the first ftruncate, which ends a
//   rewrite in place, makes that file and waits until the file named by
//   PIXMORA_TEST_HOLD_RELEASE exists, so that a test can start a second
//   writer between the write and the truncation;
// - with PIXMORA_TEST_LOCK_MARKER set, flock makes that file before it asks
//   for the lock, so that a test can tell that the writer waits for it.
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

static void Mark(const char* variable)
{
    const char* marker = std::getenv(variable);
    if (!marker)
        return;
    const int made = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (made >= 0)
        close(made);
}

// Waits for the release, a minute at most, so that a test that fails to
// give it leaves no converter behind.
static void AwaitRelease()
{
    const char* release = std::getenv("PIXMORA_TEST_HOLD_RELEASE");
    if (!release)
        return;
    const timespec pause = {0, 1000000};
    for (int waited = 0; waited < 60000 && access(release, F_OK) != 0; ++waited)
        nanosleep(&pause, nullptr);
}

static bool g_held = false;

extern "C" int ftruncate(int fd, off_t length)
{
    if (!g_held && std::getenv("PIXMORA_TEST_HOLD_MARKER")) {
        g_held = true;
        Mark("PIXMORA_TEST_HOLD_MARKER");
        AwaitRelease();
    }
    return int(syscall(SYS_ftruncate, fd, length));
}

extern "C" int ftruncate64(int fd, off_t length)
{
    return ftruncate(fd, length);
}

extern "C" int flock(int fd, int operation)
{
    Mark("PIXMORA_TEST_LOCK_MARKER");
    return int(syscall(SYS_flock, fd, operation));
}
