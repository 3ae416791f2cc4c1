#!/bin/bash
# The window closed during the name entry ($1: lullaway, $2: lullaway-replay), under a virtual X
# display: the level runs out of time, a name is half typed, and the window is closed (then, in a
# second game, SIGTERM is sent). The name as typed is stored, as Enter would store it, and the
# program ends with status 0. The first game is recorded: its recording ends with the close and
# replays to the same score file. Needs xvfb, xdotool, imagemagick and a C compiler with Xlib
# headers; skipped without them (status 77), except in CI.
set -u

# shellcheck source=../support/x_session.sh
source "$(dirname "$0")/../support/x_session.sh"

game=$(realpath "$1")
replay=$(realpath "$2")
start_session Xvfb xdotool import convert cc
fail() {
    echo "FAIL: $*"
    [ -f "$work/game.err" ] && sed 's/^/  game: /' "$work/game.err"
    [ -f "$work/game.rec" ] && tail -n 20 "$work/game.rec" | sed 's/^/  recording: /'
    exit 1
}

build_close_helper "$work"
start_xvfb "$work"
export SDL_AUDIODRIVER=dummy

# The last place holds -1, so the level's 0 points still earn a place and a name.
table='"Bo",30,"Cy",20,"Di",10,"Ed",9,"Fay",8,"Gus",7,"Hal",6,"Ivy",5,"Jo",4,"Kim",-1\r\n'
# The name entry's line (row 10 from column 29): "What is your name ? " and then the name, which
# is drawn from column 49.
name_shown() { shot "$work/poll.png"; [ "$(white_in "$work/poll.png" 384 126 "$1" 14)" -gt "$2" ] 2>/dev/null; }

# play_to_entry NAME-KEYS...: starts the game in $work/play (with the arguments in $args), plays
# the first level until it runs out of time and types the keys at the name entry, without Enter.
play_to_entry() {
    (cd "$work/play" && exec "$game" $args 2>"$work/game.err") &
    game_pid=$!
    window=$(timeout 10 xdotool search --sync --name '^Lullaway$' | head -n1)
    [ -n "$window" ] || fail "no window titled Lullaway"
    waited 30 title_ready || fail "the title screen did not come"
    press space
    waited 30 level_shown || fail "the first level did not come"
    press space
    waited 60 time_out_shown || fail "the level did not run out of time"
    press "$@"
}

ended_with_zero() {
    for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "status $status after $1 during the name entry"
}

# --- The window closed, recorded -------------------------------------------------------------
mkdir "$work/play" "$work/replay"
printf "$table" > "$work/play/lullaway.scr"
args="--record $work/game.rec"
play_to_entry A n
# Both letters on the screen: two cells' worth of white.
waited 30 name_shown 16 40 || fail "the name was not typed"
"$work/close" "$window"
ended_with_zero "closing the window"
grep -q '"Ann"' "$work/play/lullaway.scr" && fail "more than was typed was stored"
grep -q ',"An",0' "$work/play/lullaway.scr" || fail "the half-typed name was not stored: $(cat "$work/play/lullaway.scr")"
echo "ok: closing the window during the name entry stores the name as typed and ends with status 0"

[ "$(tail -n 2 "$work/game.rec" | tr '\n' ' ')" = "close end " ] || fail "the recording does not end with the close and its end line"
# The recording carries the score table it started from; --scores keeps the one its game leaves.
(cd "$work/replay" && "$replay" "$work/game.rec" --scores lullaway.scr >events.txt 2>replay.err) ||
    fail "the replay failed: $(cat "$work/replay/replay.err")"
tail -n 1 "$work/replay/events.txt" | grep -q '^end [0-9]* 0$' || fail "the replay does not end: $(tail -n 3 "$work/replay/events.txt")"
cmp -s "$work/play/lullaway.scr" "$work/replay/lullaway.scr" ||
    fail "the replay's score file differs: $(cat "$work/replay/lullaway.scr") / $(cat "$work/play/lullaway.scr")"
echo "ok: the recording ends with the close and replays to the same score file"

# --- SIGTERM ---------------------------------------------------------------------------------------
printf "$table" > "$work/play/lullaway.scr"
args="--mute"
play_to_entry C y
waited 30 name_shown 16 40 || fail "the name was not typed"
kill -TERM "$game_pid"
ended_with_zero "SIGTERM"
grep -q ',"Cy",0' "$work/play/lullaway.scr" || fail "the name was not stored at SIGTERM: $(cat "$work/play/lullaway.scr")"
echo "ok: SIGTERM during the name entry stores the name as typed and ends with status 0"
exit 0
