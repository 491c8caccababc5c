// Preloaded into the converter by its tests: the first fsync, which syncs
// the temporary file, marks that it was reached by making the file named by
// PIXMORA_TEST_STALL_MARKER, and then waits for ever, so that a test can
// end the converter while its temporary file exists.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int fsync(int fd)
{
    const char* marker = std::getenv("PIXMORA_TEST_STALL_MARKER");
    if (!marker)
        return int(syscall(SYS_fsync, fd));
    const int made = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (made >= 0)
        close(made);
    for (;;)
        pause();
}
