/*
 * Start-up probe for bench/startup.sh: starts a program on the X display in
 * $DISPLAY and watches the whole screen until it stops changing. It prints
 * the milliseconds from the start of the process until the screen first
 * showed what it finally settled on (the program's first complete view),
 * and the program's peak resident memory in kilobytes:
 *
 *     screen_settle SETTLE_MS TIMEOUT_MS program [arguments...]
 *     -> "<milliseconds> <peak kB>"
 *
 * The same rule applies to every program measured, so none of them needs a
 * marker of its own. The screen is read with the MIT-SHM extension, which
 * takes about a millisecond for a 1024 by 768 screen.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static uint64_t Hash(const XImage* image)
{
    uint64_t h = 1469598103934665603ull;
    const size_t bytes = (size_t)image->bytes_per_line * image->height;
    const uint64_t* words = (const uint64_t*)image->data;
    for (size_t i = 0; i < bytes / 8; ++i)
        h = (h ^ words[i]) * 1099511628211ull;
    return h;
}

/* The peak resident set of a running process, from /proc. */
static long PeakKilobytes(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    char line[256];
    long peak = -1;
    while (fgets(line, sizeof line, file)) {
        if (strncmp(line, "VmHWM:", 6) == 0)
            peak = strtol(line + 6, NULL, 10);
    }
    fclose(file);
    return peak;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s SETTLE_MS TIMEOUT_MS program [arguments...]\n", argv[0]);
        return 2;
    }
    const double settle = atof(argv[1]);
    const double timeout = atof(argv[2]);
    Display* display = XOpenDisplay(NULL);
    if (!display || !XShmQueryExtension(display)) {
        fprintf(stderr, "screen_settle: no display with MIT-SHM\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XShmSegmentInfo segment;
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                    NULL, &segment, DisplayWidth(display, screen), DisplayHeight(display, screen));
    if (!image) {
        fprintf(stderr, "screen_settle: no shared image of the screen\n");
        return 2;
    }
    segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        perror("screen_settle: shmget");
        return 2;
    }
    segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
    if (segment.shmaddr == (char*)-1) {
        perror("screen_settle: shmat");
        shmctl(segment.shmid, IPC_RMID, NULL);
        return 2;
    }
    segment.readOnly = False;
    XShmAttach(display, &segment);
    /* Once the server holds the segment it may be marked for removal, so
       that it goes with the last process that uses it. */
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, NULL);

    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    const uint64_t blank = Hash(image);

    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }

    /* Every change of the screen, with the time it was first seen. */
    enum { kMaxFrames = 100000 };
    static double times[kMaxFrames];
    static uint64_t hashes[kMaxFrames];
    int frames = 0;
    uint64_t last = blank;
    double lastChange = start;
    long peak = -1;
    int exited = 0;
    for (;;) {
        XShmGetImage(display, root, image, 0, 0, AllPlanes);
        const double now = Now();
        const uint64_t h = Hash(image);
        if (h != last && frames < kMaxFrames) {
            times[frames] = now - start;
            hashes[frames] = h;
            ++frames;
            last = h;
            lastChange = now;
        }
        const long kb = PeakKilobytes(pid);
        if (kb > peak)
            peak = kb;
        if (frames > 0 && now - lastChange >= settle)
            break;
        if (now - start >= timeout)
            break;
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            exited = 1;
            break;
        }
    }
    /* A child already reaped is not signalled: its number may be another's. */
    if (!exited) {
        kill(pid, SIGTERM);
        waitpid(pid, NULL, 0);
    }
    XShmDetach(display, &segment);
    shmdt(segment.shmaddr);
    XCloseDisplay(display);

    if (frames == 0 || last == blank) {
        fprintf(stderr, "screen_settle: %s showed nothing\n", argv[3]);
        return 1;
    }
    /* The first moment the screen showed its final picture. */
    int first = frames - 1;
    for (int i = 0; i < frames; ++i) {
        if (hashes[i] == last) {
            first = i;
            break;
        }
    }
    printf("%.1f %ld\n", times[first], peak);
    return 0;
}
