#!/bin/bash
# End-to-end test of the window program ($1: the lullaway binary; $2: lullaway-replay) under its
# own virtual X display: the command line, the window at 4:3 with its icon at every size and the
# playfield at its scaled places, typed keys, a resized window letterboxed, full screen filling
# the display with and without a window manager, --scale and --fullscreen, --mute, F12's
# screenshots against the harness's pictures of the same screen, --desktop's folders, and
# closing the window or SIGTERM ending the program with status 0, SIGINT (Ctrl+C) ending it as
# SIGINT does (status 130), and on a 1366 × 768 display a window of 960 × 720; with no display
# it fails plainly. Needs xvfb, evilwm, xdotool, imagemagick, x11-utils and a C compiler with Xlib
# headers; without them it is skipped (status 77), except in CI, where a missing tool is a
# missing install step and fails the test.
set -u

# shellcheck source=../support/x_session.sh
source "$(dirname "$0")/../support/x_session.sh"

game=$(realpath "$1")
replay=$(realpath "$2")
start_session Xvfb evilwm xdotool import convert compare identify xwininfo xprop cc
fail() { echo "FAIL: $*"; [ -f "$work/game.err" ] && sed 's/^/  game: /' "$work/game.err"; exit 1; }

build_close_helper "$work"

# The command line: help and the version on standard output; a wrong line gives one line and
# where to look on standard error, and status 2, before any window (here there is no display,
# which a window would report with status 1).
no_display() { (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 10 "$game" "$@" \
                 >"$work/cli.out" 2>"$work/cli.err"); }
no_display --help
[ $? -eq 0 ] && head -n1 "$work/cli.out" | grep -qx 'Usage: lullaway \[OPTION\]\.\.\.' && [ ! -s "$work/cli.err" ] ||
    fail "--help: $(cat "$work/cli.out" "$work/cli.err")"
no_display --version
[ $? -eq 0 ] && head -n1 "$work/cli.out" | grep -qxE 'lullaway [0-9]+\.[0-9]+\.[0-9]+' &&
    sed -n 2p "$work/cli.out" | grep -qxE 'Copyright \(c\) [0-9]{4} The Lullaway developers' || fail "--version: $(cat "$work/cli.out")"
for line in "--bogus" "--scale 0" "--scale" "--fullscreen=1" "extra"; do
    # shellcheck disable=SC2086
    no_display $line
    status=$?
    [ "$status" -eq 2 ] && [ ! -s "$work/cli.out" ] && [ "$(wc -l <"$work/cli.err")" -eq 2 ] &&
        head -n1 "$work/cli.err" | grep -q '^lullaway: ' &&
        [ "$(sed -n 2p "$work/cli.err")" = "Try 'lullaway --help' for more information." ] ||
        fail "lullaway $line: status $status, $(cat "$work/cli.out" "$work/cli.err")"
done
echo "ok: --help and --version answer; a wrong command line gives one line, where to look and status 2, no window"

# With no display at all the program says so and fails, rather than running where nobody sees it.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 10 "$game" 2>"$work/nodisplay.err")
status=$?
[ "$status" -eq 1 ] && grep -q "no display" "$work/nodisplay.err" ||
    fail "without a display: status $status, $(cat "$work/nodisplay.err")"
echo "ok: without a display it reports that and ends with status 1"

# A display of its own, on whatever number is free.
start_xvfb "$work"
# SDL's disk driver writes what the sound device plays to a file: the file shows a device opened.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"

rundir="$work"  # where the game is started
game_env=()     # more of its environment, as NAME=VALUE
start_game() {
    # The score file goes to the current directory; keep it in the scratch directory. A job
    # started with & ignores SIGINT unless told otherwise; a player's terminal does not.
    (cd "$rundir" && exec env --default-signal=INT "${game_env[@]}" "$game" "$@" 2>"$work/game.err") &
    game_pid=$!
    window=$(timeout 10 xdotool search --sync --name '^Lullaway$' | head -n1)
    [ -n "$window" ] || fail "no window titled Lullaway"
}

# Ends the program with `how` and expects status 0 (or $2) within a few seconds.
expect_end() {
    local how=$1 wanted=${2:-0}
    for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && fail "still running 5 s after $how"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" -eq "$wanted" ] || fail "status $status after $how, not $wanted"
    echo "ok: $how ends the program with status $wanted"
}

size_of() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

shot() { import -window "$window" "$work/shot.png" 2>/dev/null; }

# The distinct colours of a rectangle of the last shot (w h x y), as hex, sorted.
colours() { convert "$work/shot.png" -crop "${1}x${2}+${3}+${4}" +repage -unique-colors -depth 8 txt:- |
            awk 'NR > 1 {print $3}' | sort -u | tr '\n' ' '; }
# The share of a rectangle of the last shot that is black, 0 to 1.
black_share() { convert "$work/shot.png" -crop "${1}x${2}+${3}+${4}" +repage -fill white +opaque black \
                -colorspace gray -format '%[fx:1-mean]' info:; }

Blue="#0000AA "
# The level's frame in a view of w × h at x0: page pixels scale by w/640 across and h/350 down.
# Left border page columns 0-8, right 630-639, top rows 15-23, bottom 340-349; the playfield
# (9,24)-(629,339) is black but for a few stars, the ball and perhaps the level's announcement.
playfield_at() {
    local x0=$1 w=$2 h=$3
    px() { echo $(( x0 + $1 * w / 640 )); }
    py() { echo $(( $1 * h / 350 )); }
    [ "$(colours $(( 8 * w / 640 )) $(( 300 * h / 350 )) $(px 0) $(py 25))" = "$Blue" ] || return 1
    [ "$(colours $(( 9 * w / 640 )) $(( 300 * h / 350 )) $(( $(px 630) + 1 )) $(py 25))" = "$Blue" ] || return 1
    [ "$(colours $(( 600 * w / 640 )) $(( 7 * h / 350 )) $(px 20) $(( $(py 15) + 1 )))" = "$Blue" ] || return 1
    [ "$(colours $(( 600 * w / 640 )) $(( 8 * h / 350 )) $(px 20) $(( $(py 341) + 1 )))" = "$Blue" ] || return 1
    local share
    share=$(black_share $(( 618 * w / 640 )) $(( 312 * h / 350 )) $(( $(px 10) + 1 )) $(( $(py 25) + 1 )))
    awk -v s="$share" 'BEGIN {exit !(s > 0.9)}' || return 1
    # The status line above the frame lies on black.
    share=$(black_share "$w" $(( 14 * h / 350 )) "$x0" 0)
    awk -v s="$share" 'BEGIN {exit !(s > 0.8)}'
}

# --- First run: window, playfield, full screen, close ---------------------------------------
start_game
[ "$(size_of)" = "1280x960" ] || fail "window is $(size_of), not 1280x960 (2 × 640 × 480 on a 1920 × 1080 desktop)"
echo "ok: the window opens at 1280x960 (4:3)"

# The icon: every size of the menu's up to 256, each the ball in red on the blue-framed tile, its
# edge see-through from 32 up. Read from the window's _NET_WM_ICON: width, height, pixels, again.
xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //; s/, /\n/g' >"$work/icon.txt"
# "SIZE MIDDLE FRAME CORNER" for each image: its middle pixel, one on its frame and its top left.
awk 'BEGIN {i = 1} {v[NR] = $1} END {
    while (i < NR) { w = v[i]; h = v[i + 1]; p = i + 2
        m = p + int(h / 2) * w + int(w / 2); e = int(w / 32); f = p + int(h / 2) * w + e
        printf "%s %s %s %s\n", w, v[m], v[f], v[p]; i = p + w * h }
}' "$work/icon.txt" >"$work/icons.txt"
[ "$(cut -d' ' -f1 "$work/icons.txt" | tr '\n' ' ')" = "16 32 48 64 128 256 " ] ||
    fail "the window's icons are of the sizes $(cut -d' ' -f1 "$work/icons.txt" | tr '\n' ' ')"
while read -r size middle frame corner; do
    [ "$middle" = $(( 0xFFAA0000 )) ] && [ "$frame" = $(( 0xFF0000AA )) ] ||
        fail "the ${size}px window icon is not the red ball on the blue frame ($middle, $frame)"
    [ "$size" -lt 32 ] || [ "$corner" = 0 ] || fail "the ${size}px window icon's corner is not see-through"
done <"$work/icons.txt"
echo "ok: the window's icon is the ball on its tile at 16, 32, 48, 64, 128 and 256 pixels"

# The title screen may come first: Space goes on until the playfield shows (at most a few times).
found=""
for attempt in $(seq 8); do
    sleep 1
    shot
    if playfield_at 0 1280 960; then found=1; break; fi
    # Typed as a player types (XTEST), into the focused window.
    xdotool windowfocus --sync "$window" key space
done
[ -n "$found" ] || { cp "$work/shot.png" /tmp/lullaway-window-test.png; fail "no playfield at its scaled place (last shot: /tmp/lullaway-window-test.png)"; }
echo "ok: the playfield's blue frame and black field are at their places, scaled 2 across and 960/350 down"

# Full screen on a display without a window manager: the window itself covers the display and
# shows the 4:3 picture of 1440 × 1080 between black bars; nothing is clipped. The same keys
# bring back the window where it was.
press() { xdotool windowfocus --sync "$window" key "$1"; }
root_shot() { import -window root "$work/shot.png" 2>/dev/null; }
where_of() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                                         /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}'; }
expect_full_screen() {
    local what=$1
    for _ in $(seq 20); do [ "$(where_of)" = "1920x1080+0+0" ] && break; sleep 0.1; done
    [ "$(where_of)" = "1920x1080+0+0" ] || fail "$what: the window is at $(where_of), not over the whole display"
    # The whole display is drawn again at the new size; a slow game takes a while to show it.
    for _ in $(seq 50); do
        sleep 0.2
        root_shot
        [ "$(colours 240 1080 0 0)" = "#000000 " ] && [ "$(colours 240 1080 1680 0)" = "#000000 " ] &&
            playfield_at 240 1440 1080 && return 0
    done
    [ "$(colours 240 1080 0 0)" = "#000000 " ] && [ "$(colours 240 1080 1680 0)" = "#000000 " ] ||
        fail "$what: no black bars beside the picture"
    playfield_at 240 1440 1080 || { cp "$work/shot.png" /tmp/lullaway-window-test.png; fail "$what: no playfield in the 1440x1080 picture"; }
}
# Space, kept in the keyboard buffer until the title screen reads it, starts a game; then the
# full-screen picture shows the playfield.
start_playing() {
    press space
    for _ in $(seq 40); do
        sleep 0.25
        root_shot
        playfield_at 240 1440 1080 && return
    done
}
windowed_at=$(where_of)
press F11
expect_full_screen "F11 without a window manager"
press alt+Return
for _ in $(seq 20); do [ "$(where_of)" = "$windowed_at" ] && break; sleep 0.1; done
[ "$(where_of)" = "$windowed_at" ] || fail "Alt+Enter left full screen at $(where_of), not back at $windowed_at"
echo "ok: without a window manager full screen covers the display, letterboxed, and Alt+Enter puts the window back"

# Resized, the window letterboxes: 1920 × 1080 shows the 4:3 picture of 1440 × 1080 between
# black bars. The window is moved to the corner first, so that all of it is on the display for
# the picture.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1920 1080
sleep 1.5
[ "$(size_of)" = "1920x1080" ] || fail "resizing gave a window of $(size_of)"
shot
[ "$(colours 240 1080 0 0)" = "#000000 " ] || fail "no black bar left of the picture"
[ "$(colours 240 1080 1680 0)" = "#000000 " ] || fail "no black bar right of the picture"
playfield_at 240 1440 1080 || fail "no playfield in the 1440x1080 picture"
echo "ok: resized to 1920x1080 it shows the playfield at 1440x1080 between black bars"

[ -e "$work/sound.raw" ] || fail "no sound device was opened"
"$work/close" "$window"
expect_end "closing the window"

# --- Options: --fullscreen with and without a window manager, --mute ----------------------------
rm -f "$work/sound.raw"
start_game --fullscreen --mute
start_playing
expect_full_screen "--fullscreen without a window manager"
[ -e "$work/sound.raw" ] && fail "--mute opened a sound device"
kill -TERM "$game_pid"
expect_end "SIGTERM after --fullscreen --mute"

evilwm -fn fixed >"$work/wm.log" 2>&1 &
wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "evilwm did not start: $(cat "$work/wm.log")"
start_game --fullscreen
start_playing
expect_full_screen "--fullscreen under a window manager"
press F11
for _ in $(seq 30); do [ "$(size_of)" = "1280x960" ] && break; sleep 0.1; done
[ "$(size_of)" = "1280x960" ] || fail "F11 under a window manager left full screen at $(size_of), not 1280x960"
press F11
expect_full_screen "F11 under a window manager"
"$work/close" "$window"
expect_end "closing the window under a window manager"
kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null
echo "ok: --fullscreen fills the display with or without a window manager, F11 toggles; --mute opens no sound device"

# --- --scale 1, and F12: two screenshots of the score board in one second against the harness's --
# pictures; they are 1280 × 960 whatever the window's size.
mkdir "$work/board" "$work/harness"
# The harness's pictures of the same board: the page itself, and the page through the scaler.
printf 'wait 3000\nkey enter\nwait 1500\nshot board.png\nview board-view.png\n' >"$work/harness/board.script"
(cd "$work/harness" && "$replay" board.script >/dev/null) || fail "the harness did not make its pictures of the board"
differing() { compare -metric AE "$1" "$2" null: 2>&1; }

rundir="$work/board"
start_game --scale 1
[ "$(size_of)" = "640x480" ] || fail "--scale 1 opened a window of $(size_of), not 640x480"
echo "ok: --scale 1 opens the window at 640x480"
press Return  # the score board, once the title screen reads the key; it stays until Esc
# Two presses early in a second, so that they fall in the same one, and with the board complete.
# A slow game (a sanitizer build, a busy machine) may still be drawing the board, or handle the two
# presses in two seconds: then its pictures are put aside and the pair is pressed again.
saved() { grep -c '^lullaway: screenshot saved as ' "$work/game.err"; }
stamp=""
for attempt in 1 2 3 4 5 6 7 8; do
    sleep 1
    before=$(saved)
    until [ "$(date +%N | cut -c1)" -lt 3 ]; do sleep 0.02; done
    xdotool key F12 key F12
    for _ in $(seq 100); do [ "$(saved)" -ge $(( before + 2 )) ] && break; sleep 0.1; done
    [ "$(saved)" -eq $(( before + 2 )) ] || fail "two F12 presses gave $(( $(saved) - before )) screenshot lines"
    pair=$(grep '^lullaway: screenshot saved as ' "$work/game.err" | tail -n 2)
    first=$(echo "$pair" | head -n 1 | sed -n 's/^lullaway: screenshot saved as \(lullaway-[0-9]\{8\}-[0-9]\{6\}\)\.png and .*/\1/p')
    [ -n "$first" ] || fail "the first screenshot line does not name lullaway-YYYYMMDD-HHMMSS.png: $pair"
    if [ "$pair" = "$(printf 'lullaway: screenshot saved as %s.png and %s-native.png\nlullaway: screenshot saved as %s-2.png and %s-2-native.png' \
                      "$first" "$first" "$first" "$first")" ] &&
       [ "$(differing "$rundir/$first-native.png" "$work/harness/board.png")" = 0 ]; then
        stamp=$first
        break
    fi
    rm -f "$rundir"/lullaway-*.png
done
[ -n "$stamp" ] || fail "no pair of F12 presses gave the two screenshots of one second of the board: $(grep screenshot "$work/game.err")"
[ "$(cd "$rundir" && ls lullaway-*.png | tr '\n' ' ')" = "$stamp-2-native.png $stamp-2.png $stamp-native.png $stamp.png " ] ||
    fail "the screenshot files are $(ls "$rundir")"
dims() { identify -format '%wx%h' "$1"; }
for n in "" "-2"; do
    [ "$(dims "$rundir/$stamp$n.png")" = 1280x960 ] && [ "$(dims "$rundir/$stamp$n-native.png")" = 640x350 ] ||
        fail "$stamp$n: $(dims "$rundir/$stamp$n.png") and $(dims "$rundir/$stamp$n-native.png")"
done
"$work/close" "$window"
expect_end "closing the window after F12"

for n in "" "-2"; do
    [ "$(differing "$rundir/$stamp$n-native.png" "$work/harness/board.png")" = 0 ] ||
        fail "$stamp$n-native.png differs from the harness's board in $(differing "$rundir/$stamp$n-native.png" "$work/harness/board.png") pixels"
    [ "$(differing "$rundir/$stamp$n.png" "$work/harness/board-view.png")" = 0 ] ||
        fail "$stamp$n.png differs from the harness's scaled board in $(differing "$rundir/$stamp$n.png" "$work/harness/board-view.png") pixels"
done
echo "ok: F12 twice in one second saves $stamp and $stamp-2, each 1280x960 and 640x350, equal to the harness's pictures"

# --- --desktop: the score file in the data folder, screenshots in the pictures folder ---------------
home="$work/home"
mkdir -p "$home/.config" "$work/started"
echo 'XDG_PICTURES_DIR="$HOME/Shots"' >"$home/.config/user-dirs.dirs"
printf 'not touched' >"$work/started/lullaway.scr"
touch -d '2001-02-03 04:05:06' "$work/started/lullaway.scr"
rundir="$work/started"
game_env=(-u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_PICTURES_DIR HOME="$home")
: >"$work/game.err"
start_game --desktop
sleep 0.5
press F12  # the pictures folder is not there yet: the game says why and goes on
for _ in $(seq 300); do grep -q '^lullaway: no screenshot: ' "$work/game.err" && break; sleep 0.1; done
grep -qx "lullaway: no screenshot: cannot write $home/Shots/lullaway-[0-9-]*\.png: No such file or directory" "$work/game.err" ||
    fail "a screenshot into a missing folder: $(cat "$work/game.err")"
mkdir "$home/Shots"
press F12
for _ in $(seq 300); do [ "$(saved)" -ge 1 ] && break; sleep 0.1; done
[ "$(ls "$home/Shots" | wc -l)" = 2 ] || fail "the pictures folder holds $(ls "$home/Shots")"
press F10  # erase the high scores: the score file is written afresh
sleep 0.5
xdotool key y
scores="$home/.local/share/lullaway/lullaway.scr"
for _ in $(seq 300); do [ -s "$scores" ] && break; sleep 0.1; done
[ -s "$scores" ] || fail "no score file in $home/.local/share/lullaway"
[ "$(stat -c %a "$home/.local/share/lullaway")" = 700 ] || fail "the score folder is not private"
[ "$(cat "$work/started/lullaway.scr")" = "not touched" ] &&
    [ "$(stat -c %y "$work/started/lullaway.scr" | cut -c1-19)" = "2001-02-03 04:05:06" ] ||
    fail "the score file where the game was started was touched"
[ -z "$(ls "$work/started" | grep -v '^lullaway.scr$')" ] || fail "--desktop left files where it was started: $(ls "$work/started")"
"$work/close" "$window"
expect_end "closing the window after --desktop"
game_env=()
rundir="$work"
echo "ok: --desktop keeps the score file in the data folder and screenshots in the pictures folder; a failed screenshot says why"

# --- Further runs: SIGTERM ends as the close button does; SIGINT, Ctrl+C in a terminal, as a ----
# signal does: the shell sees 128 + 2.
for ending in "TERM 0" "INT 130"; do
    read -r signal status <<<"$ending"
    start_game
    sleep 1
    kill -"$signal" "$game_pid"
    expect_end "SIG$signal" "$status"
done

# --- A laptop's screen: on 1366 × 768 the largest half step of 640 × 480 that fits is 1.5 ---------
kill "$xvfb" && wait "$xvfb" 2>/dev/null
start_xvfb "$work" 1366x768
start_game
[ "$(size_of)" = "960x720" ] || fail "on a 1366x768 display the window is $(size_of), not 960x720"
"$work/close" "$window"
expect_end "closing the window on a 1366x768 display"
echo "ok: on a 1366x768 display the window opens at 960x720"
exit 0
