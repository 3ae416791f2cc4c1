/* Key-to-picture latency for the window benchmark: presses a key through XTEST into a window
 * and waits for the first change of the window's pixels (an XDamage report) whose area is at
 * least MIN_AREA window pixels, so that a marker moving on its own is not taken for the key's
 * effect. Prints the latency in milliseconds, or "timeout". Built and run by
 * bench/window_idle.sh, never by the build.
 *
 *   key_latency WINDOW KEYSYM [MIN_AREA [TIMEOUT_MS]]     e.g. key_latency 0x400001 space 1
 *   key_latency WINDOW close      asks the window to close, as a window manager does */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The next damage report of at least `min_area` pixels within `timeout` ms; 1 when one came. */
static int wait_damage(Display* d, int damage_event, long min_area, double until) {
    for (;;) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == damage_event + XDamageNotify) {
                const XDamageNotifyEvent* n = (const XDamageNotifyEvent*)&e;
                if ((long)n->area.width * n->area.height >= min_area) return 1;
            }
        }
        const double left = until - now_ms();
        if (left <= 0) return 0;
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, (int)left + 1);
    }
}

/* WM_DELETE_WINDOW, as a window manager sends it when the player closes the window. */
static int ask_to_close(Window window) {
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) return 2;
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: key_latency WINDOW KEYSYM [MIN_AREA [TIMEOUT_MS]]\n");
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    if (strcmp(argv[2], "close") == 0) return ask_to_close(window);
    const KeySym sym = XStringToKeysym(argv[2]);
    const long min_area = argc > 3 ? atol(argv[3]) : 1;
    const int timeout = argc > 4 ? atoi(argv[4]) : 2000;
    Display* d = XOpenDisplay(NULL);
    int damage_event, damage_error, xtest_event, xtest_error, major, minor;
    if (d == NULL || sym == NoSymbol || !XDamageQueryExtension(d, &damage_event, &damage_error) ||
        !XTestQueryExtension(d, &xtest_event, &xtest_error, &major, &minor)) {
        fprintf(stderr, "key_latency: no display, no such key, or no XDamage/XTEST\n");
        return 2;
    }
    const KeyCode code = XKeysymToKeycode(d, sym);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XDamageCreate(d, window, XDamageReportRawRectangles);
    XSync(d, False);
    /* Whatever the window was already drawing is let through first. */
    wait_damage(d, damage_event, 1L << 40, now_ms() + 30);

    const double pressed = now_ms();
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    if (wait_damage(d, damage_event, min_area, pressed + timeout)) printf("%.2f\n", now_ms() - pressed);
    else printf("timeout\n");
    XCloseDisplay(d);
    return 0;
}
