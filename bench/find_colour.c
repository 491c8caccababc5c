/*
 * Where a colour lies on the X screen in $DISPLAY, for bench/latency.sh to
 * find a program's picture wherever its layout puts it:
 *
 *     find_colour PIXEL X Y WIDTH HEIGHT
 *
 * prints "LEFT TOP RIGHT BOTTOM", the bounding box (right and bottom
 * excluded) of the pixels inside the rectangle whose value is PIXEL (as
 * the screen holds it, e.g. 0 for black on a 24-bit screen), or exits 1
 * when none is.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: %s PIXEL X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const unsigned long wanted = strtoul(argv[1], NULL, 0);
    const int x0 = atoi(argv[2]), y0 = atoi(argv[3]), width = atoi(argv[4]), height = atoi(argv[5]);
    Display* display = XOpenDisplay(NULL);
    if (!display || width <= 0 || height <= 0) {
        fprintf(stderr, "find_colour: no display, or an empty rectangle\n");
        return 2;
    }
    XImage* image = XGetImage(display, DefaultRootWindow(display), x0, y0, (unsigned)width, (unsigned)height,
                              AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "find_colour: the rectangle is not on the screen\n");
        return 2;
    }
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (XGetPixel(image, x, y) == wanted) {
                left = x < left ? x : left;
                right = x + 1 > right ? x + 1 : right;
                top = y < top ? y : top;
                bottom = y + 1;
            }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (left >= right)
        return 1;
    printf("%d %d %d %d\n", x0 + left, y0 + top, x0 + right, y0 + bottom);
    return 0;
}
