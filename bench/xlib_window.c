/*
 * The bare floor for bench/latency.sh: a plain Xlib window of 640 by 480
 * blocks of GDK_SCALE device pixels a side (1 unless set), black, with no
 * toolkit at all. A left press fills the 15 by 15 block of the 16-block cell
 * under it at once with one request, which is the least any program can do
 * between a press and the screen.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kCell = 16, kBlock = 15, kColumns = 640 / kCell, kRows = 480 / kCell };
static unsigned char s_painted[kRows][kColumns];

int main(void)
{
    const char* scaleText = getenv("GDK_SCALE");
    const int scale = scaleText && atoi(scaleText) > 0 ? atoi(scaleText) : 1;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xlib_window: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 640u * scale,
                                              480u * scale, 0, 0, BlackPixel(display, screen));
    XStoreName(display, window, "Xlib floor");
    XSelectInput(display, window, ExposureMask | ButtonPressMask);
    const GC gc = XCreateGC(display, window, 0, NULL);
    XColor red, exact;
    XAllocNamedColor(display, DefaultColormap(display, screen), "red", &red, &exact);
    XSetForeground(display, gc, red.pixel);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            for (int row = 0; row < kRows; ++row)
                for (int column = 0; column < kColumns; ++column)
                    if (s_painted[row][column])
                        XFillRectangle(display, window, gc, column * kCell * scale, row * kCell * scale,
                                       kBlock * scale, kBlock * scale);
            XFlush(display);
        } else if (event.type == ButtonPress && event.xbutton.button == Button1) {
            const int column = event.xbutton.x / (kCell * scale), row = event.xbutton.y / (kCell * scale);
            if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
                continue;
            s_painted[row][column] = 1;
            XFillRectangle(display, window, gc, column * kCell * scale, row * kCell * scale, kBlock * scale,
                           kBlock * scale);
            XFlush(display);
        }
    }
}
