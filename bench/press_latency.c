/*
 * Press-to-screen probe for bench/latency.sh: presses the left button at a
 * row of points of the X screen in $DISPLAY through XTest and, after each
 * press, reads the pixel under the pointer until it changes. It prints one
 * line per press: the milliseconds from just before the press was sent until
 * the screen first showed the new pixel.
 *
 *     press_latency COUNT X Y STEP_X PER_ROW STEP_Y PAUSE_MS
 *
 * Press i goes to (X + STEP_X * (i % PER_ROW), Y + STEP_Y * (i / PER_ROW)),
 * so no point is pressed twice and no press is the second of a double
 * click. The pointer moves there PAUSE_MS before the press, so whatever the
 * program does on a motion is over when the press comes, and the button is
 * released PAUSE_MS after the change. A press whose pixel has not changed
 * after two seconds is reported as "timeout" and ends the run.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void Pause(int milliseconds)
{
    struct timespec t = {milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static unsigned long PixelAt(Display* display, Window root, int x, int y)
{
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return (unsigned long)-1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

int main(int argc, char** argv)
{
    if (argc != 8) {
        fprintf(stderr, "usage: %s COUNT X Y STEP_X PER_ROW STEP_Y PAUSE_MS\n", argv[0]);
        return 2;
    }
    const int count = atoi(argv[1]);
    const int x0 = atoi(argv[2]), y0 = atoi(argv[3]);
    const int stepX = atoi(argv[4]), perRow = atoi(argv[5]), stepY = atoi(argv[6]);
    const int pause = atoi(argv[7]);
    if (count <= 0 || perRow <= 0) {
        fprintf(stderr, "press_latency: COUNT and PER_ROW must be positive\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    int event, error, major, minor;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "press_latency: no display with XTest\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    for (int i = 0; i < count; ++i) {
        const int x = x0 + stepX * (i % perRow);
        const int y = y0 + stepY * (i / perRow);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
        Pause(pause);
        const unsigned long before = PixelAt(display, root, x, y);

        const double start = Now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        double changed = -1;
        while (Now() - start < 2000) {
            if (PixelAt(display, root, x, y) != before) {
                changed = Now();
                break;
            }
        }
        if (changed < 0) {
            printf("timeout\n");
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XSync(display, False);
            XCloseDisplay(display);
            return 1;
        }
        printf("%.3f\n", changed - start);
        fflush(stdout);
        Pause(pause);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return 0;
}
