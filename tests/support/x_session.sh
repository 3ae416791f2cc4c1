# Shell pieces that the window's end-to-end tests share (sourced, not run): skipping for a
# missing tool, the close helper, a virtual X display of the test's own, and the game's keys
# and screens. A sourcing script provides fail() and kills $xvfb when it ends.

# Skipped (status 77) without a tool, except in CI, where a missing tool is a missing install
# step and fails the test.
skip() {
    echo "SKIP: $*"
    [ -n "${CI:-}" ] && exit 1
    exit 77
}

# start_session TOOL...: skipped without any of the tools; makes the scratch folder $work, and
# when the script ends kills the game ($game_pid), a window manager ($wm) and Xvfb ($xvfb) that
# it started, and removes $work.
start_session() {
    local tool
    for tool in "$@"; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
    work=$(mktemp -d)
    xvfb="" game_pid="" wm=""
    trap end_session EXIT
}
end_session() {
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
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

# The game's keys and screens in the window $window, for tests that play it: pictures go to
# $work. The screens are told apart by the window's pixels, so that every key is pressed when
# the screen it is meant for is there, however slowly the game runs (a sanitizer build, a busy
# machine).
press() { xdotool windowfocus --sync "$window" key --delay 60 "$@"; }
shot() { import -window "$window" "$1" 2>/dev/null; }
# The window is 1280 x 960: a page pixel (x, y) is 2 window pixels wide from 2x, and
# its rows go 960/350 times as far down.
window_pixel() {  # window_pixel FILE PAGE_X PAGE_Y: the colour as #RRGGBB
    convert "$1" -crop "1x1+$(( 2 * $2 ))+$(( ($3 * 960 + 480) / 350 ))" -depth 8 txt:- | awk 'NR == 2 {print $3}'
}
white_in() {  # white_in FILE PAGE_X PAGE_Y WIDTH HEIGHT: white window pixels in that page area
    local y1=$(( $3 * 960 / 350 )) y2=$(( ($3 + $5) * 960 / 350 ))
    convert "$1" -crop "$(( 2 * $4 ))x$(( y2 - y1 ))+$(( 2 * $2 ))+$y1" +repage -fill black +opaque white \
            -format '%[fx:round(mean*w*h)]' info:
}
# The title screen complete: its first prompt line (row 19 from column 21) printed.
title_ready() { shot "$work/poll.png"; [ "$(white_in "$work/poll.png" 160 252 152 14)" -gt 150 ] 2>/dev/null; }
# A level on the screen: the playfield's frame in the first levels' blue.
level_shown() { shot "$work/poll.png"; [ "$(window_pixel "$work/poll.png" 3 200)" = "#0000AA" ]; }
# "Out of time!" over the level (text row 10 from column 34).
time_out_shown() {
    shot "$work/poll.png"
    [ "$(window_pixel "$work/poll.png" 3 200)" = "#0000AA" ] && [ "$(white_in "$work/poll.png" 264 126 96 14)" -gt 150 ]
}
# The score board: the white crest of its frame's left side.
board_shown() { shot "$work/poll.png"; [ "$(window_pixel "$work/poll.png" 128 210)" = "#FFFFFF" ]; }
waited() {  # waited SECONDS COMMAND...: whether COMMAND succeeds within SECONDS
    local tries=$(( $1 * 4 ))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.25; done
    return 1
}

