#!/bin/bash
# A game recorded in the real window ($1: lullaway, $2: lullaway-replay) under a virtual X
# display, with keys typed through XTEST: the level runs out of time and a name is entered; then
# the score board is shown, F12 takes its screenshots, and the window is closed. Replayed
# headless from the saved score file, the recording ends with the same score file and the same
# last picture as the window's: its F12 page, its scaled F12 picture and the window's own pixels.
# A recording killed mid-game replays up to its last key. Needs xvfb, xdotool, imagemagick and a
# C compiler with Xlib headers; skipped without them (status 77), except in CI.
set -u

# shellcheck source=../support/x_session.sh
source "$(dirname "$0")/../support/x_session.sh"

game=$(realpath "$1")
replay=$(realpath "$2")
start_session Xvfb xdotool import convert compare cc
fail() {
    echo "FAIL: $*"
    [ -f "$work/game.err" ] && sed 's/^/  game: /' "$work/game.err"
    for f in "$work"/*.rec; do [ -f "$f" ] && sed 's/^/  recording: /' "$f" | tail -n 30; done
    exit 1
}

build_close_helper "$work"

start_xvfb "$work"
export SDL_AUDIODRIVER=dummy

# Starts the game recording to $1 in the folder $work/play.
start_recording() {
    (cd "$work/play" && exec "$game" --record "$1" 2>"$work/game.err") &
    game_pid=$!
    window=$(timeout 10 xdotool search --sync --name '^Lullaway$' | head -n1)
    [ -n "$window" ] || fail "no window titled Lullaway"
}
# --- A game to its name entry, then the score board; the window is closed there ------------
mkdir "$work/play" "$work/replay"
# The last place holds -1, so the level's 0 points still earn a place and a name.
printf '"Bo",30,"Cy",20,"Di",10,"Ed",9,"Fay",8,"Gus",7,"Hal",6,"Ivy",5,"Jo",4,"Kim",-1\r\n' > "$work/play/lullaway.scr"
start_recording "$work/game.rec"
waited 30 title_ready || fail "the title screen did not come"
press space                 # start a game from the title screen
waited 30 level_shown || fail "the first level did not come"
press space                 # start the first level
sleep 0.5
press Up Left Left          # push the ball about
waited 60 time_out_shown || fail "the level did not run out of time"
# Typed during the siren, the name waits in the keyboard buffer for its question.
press A n n Return
waited 30 grep -q '"Ann"' "$work/play/lullaway.scr" || fail "the name was not stored: $(cat "$work/play/lullaway.scr")"
echo "ok: the level ran out of time and the name was stored"
waited 30 title_ready || fail "the title screen did not come back"
press Return                # the score board
waited 30 board_shown || fail "the score board did not come"
# Its rows are printed after its frame: the board is complete once two pictures agree.
board_still() {
    shot "$work/window.png"
    sleep 0.3
    shot "$work/window2.png"
    [ "$(compare -metric AE "$work/window.png" "$work/window2.png" null: 2>&1)" = 0 ]
}
waited 30 board_still || fail "the score board did not settle"
press F12                   # the window's screenshots: the page itself, and as the window shows it
for _ in $(seq 300); do grep -q '^lullaway: screenshot saved as ' "$work/game.err" && break; sleep 0.1; done
stamp=$(sed -n 's/^lullaway: screenshot saved as \(lullaway-[0-9-]*\)\.png and .*/\1/p' "$work/game.err")
[ -n "$stamp" ] || fail "F12 saved no screenshot"
sleep 0.5
shot "$work/window2.png"
[ "$(compare -metric AE "$work/window.png" "$work/window2.png" null: 2>&1)" = 0 ] || fail "the score board is not still"
"$work/close" "$window"
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "status $status after closing the window"

rec="$work/game.rec"
head -n 3 "$rec" | grep -q '^clock [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9][0-9]$' || fail "no clock line at the start"
[ "$(grep -c "^key " "$rec")" = 10 ] || fail "not the 10 keys pressed: $(grep '^key ' "$rec" | tr '\n' ' ')"
[ "$(grep '^key ' "$rec" | tr '\n' ' ')" = "key space key space key up key left key left key A key n key n key enter key enter " ] ||
    fail "keys out of order: $(grep '^key ' "$rec" | tr '\n' ' ')"
[ "$(tail -n 1 "$rec")" = close ] || fail "the recording does not end with the window's close"
[ "$(tail -n 2 "$rec" | head -n 1 | cut -d' ' -f1)" = wait ] || fail "no wait to the moment of the close"
cmp -s "$rec.scr" <(printf '"Bo",30,"Cy",20,"Di",10,"Ed",9,"Fay",8,"Gus",7,"Hal",6,"Ivy",5,"Jo",4,"Kim",-1\r\n') ||
    fail "the starting score file was not saved beside the recording"
echo "ok: the recording has the clock, every key, the close, and the starting score file beside it"

# Replayed from the saved score file, with pictures taken at the moment of the close.
cp "$rec.scr" "$work/replay/lullaway.scr"
sed '$ s/^close$/shot final.png\nview final-view.png\nclose/' "$rec" > "$work/replay/game.rec"
(cd "$work/replay" && "$replay" game.rec >events.txt 2>replay.err) || fail "the replay failed: $(cat "$work/replay/replay.err")"
tail -n 1 "$work/replay/events.txt" | grep -q '^end [0-9]* 0$' || fail "the replay does not end with the close: $(tail -n 3 "$work/replay/events.txt")"
cmp -s "$work/play/lullaway.scr" "$work/replay/lullaway.scr" ||
    fail "the replay's score file differs: $(cat "$work/replay/lullaway.scr") / $(cat "$work/play/lullaway.scr")"
echo "ok: the replay ends with the same score file"
same_picture() {  # same_picture WINDOW'S REPLAY'S WHAT
    local differ
    differ=$(compare -metric AE "$1" "$2" null: 2>&1)
    [ "$differ" = 0 ] || { cp "$1" /tmp/lullaway-record-window.png; cp "$2" /tmp/lullaway-record-replay.png
                           fail "the replay's last $3 differs from the window's in $differ pixels (/tmp/lullaway-record-*.png)"; }
}
same_picture "$work/play/$stamp-native.png" "$work/replay/final.png" page
same_picture "$work/play/$stamp.png" "$work/replay/final-view.png" "scaled picture"
same_picture "$work/window.png" "$work/replay/final-view.png" "picture on the display"
echo "ok: the replay's last page and picture are the window's, pixel for pixel"

# --- A recording killed mid-game ----------------------------------------------------------------
rm -f "$work/play/lullaway.scr"
start_recording "$work/killed.rec"
waited 30 title_ready || fail "the title screen did not come"
press space
waited 30 level_shown || fail "the first level did not come"
press space
sleep 0.5
press Down Right
# Killed once the last key is in the recording, however slowly the game took it in.
last_key_recorded() { [ "$(tail -n 1 "$work/killed.rec")" = "key right" ]; }
waited 30 last_key_recorded || fail "the keys did not reach the recording: $(tail -n 3 "$work/killed.rec")"
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
killed="$work/killed.rec"
[ "$(tail -n 1 "$killed")" = "key right" ] || fail "the killed recording does not end with its last key: $(tail -n 1 "$killed")"
[ -e "$killed.scr" ] && fail "a score file was saved though there was none"
echo 'shot killed.png' >> "$work/replay/killed.rec"
cat "$killed" "$work/replay/killed.rec" > "$work/replay/killed.script"
rm -f "$work/replay/lullaway.scr"
(cd "$work/replay" && "$replay" killed.script >killed-events.txt 2>killed.err) || fail "the killed recording does not replay: $(cat "$work/replay/killed.err")"
grep -q '^end ' "$work/replay/killed-events.txt" && fail "the killed game's replay ended by itself"
# At its last key the game is in its first level: the playfield's frame in its blue.
[ "$(convert "$work/replay/killed.png" -crop 1x1+3+200 -depth 8 txt:- | awk 'NR == 2 {print $3}')" = "#0000AA" ] ||
    fail "the killed game's replay is not in the first level at its last key"
echo "ok: a recording killed mid-game replays up to its last key, in the level"
exit 0
