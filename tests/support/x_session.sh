# Shell pieces that the window's end-to-end tests share (sourced, not run): skipping for a
# missing tool, the close helper, and a virtual X display of the test's own. A sourcing script
# provides fail() and kills $xvfb when it ends.

# Skipped (status 77) without a tool, except in CI, where a missing tool is a missing install
# step and fails the test.
skip() {
    echo "SKIP: $*"
    [ -n "${CI:-}" ] && exit 1
    exit 77
}

# build_close_helper DIR: DIR/close WINDOW sends what a window manager sends when the player
# closes the window: WM_DELETE_WINDOW.
build_close_helper() {
    cat > "$1/close.c" <<'C'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (d == NULL || argc < 2) return 2;
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)strtoul(argv[1], NULL, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}
C
    cc -o "$1/close" "$1/close.c" -lX11 || skip "cannot build the close helper (libx11-dev?)"
}

# start_xvfb DIR [WxH]: an Xvfb of 1920 × 1080 (or WxH) on whatever display number is free;
# sets DISPLAY and xvfb (its process).
start_xvfb() {
    local fd
    rm -f "$1/display"
    exec {fd}>"$1/display"
    Xvfb -displayfd "$fd" -screen 0 "${2:-1920x1080}x24" -nolisten tcp >"$1/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$1/display" ] && break; sleep 0.1; done
    [ -s "$1/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$1/display")"
}
