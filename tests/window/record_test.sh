#!/bin/bash
# A game recorded in the real window ($1: lullaway, $2: lullaway-replay) under a virtual X
# display, with keys typed through XTEST: the level runs out of time and a name is entered; then
# the score board is shown, F12 takes its screenshots, and the window is closed. Replayed
# headless alone in an empty folder, from the score table it carries, the recording ends with
# the same score file (written where --scores says) and the same last picture as the window's:
# its F12 page, its scaled F12 picture and the window's own pixels. A recording killed mid-game
# replays up to its last key and says it was cut short. Needs xvfb, xdotool, imagemagick and a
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
head -n 5 "$rec" | grep -q '^clock [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9][0-9]$' || fail "no clock line at the start"
head -n 5 "$rec" | grep -q '^version [0-9.]*$' || fail "no version line at the start"
[ "$(grep -c "^key " "$rec")" = 10 ] || fail "not the 10 keys pressed: $(grep '^key ' "$rec" | tr '\n' ' ')"
[ "$(grep '^key ' "$rec" | tr '\n' ' ')" = "key space key space key up key left key left key A key n key n key enter key enter " ] ||
    fail "keys out of order: $(grep '^key ' "$rec" | tr '\n' ' ')"
[ "$(tail -n 2 "$rec" | tr '\n' ' ')" = "close end " ] || fail "the recording does not end with the window's close and its end line"
[ "$(grep -v '^check ' "$rec" | tail -n 3 | head -n 1 | cut -d' ' -f1)" = wait ] || fail "no wait to the moment of the close"
grep -q '^check [0-9]* [0-9a-f]\{28\}$' "$rec" || fail "no state hashes in the recording"
# The score table it started from, in its own bytes: the CR LF written as \x0d\x0a.
grep -qxF 'scores "Bo",30,"Cy",20,"Di",10,"Ed",9,"Fay",8,"Gus",7,"Hal",6,"Ivy",5,"Jo",4,"Kim",-1\x0d\x0a' "$rec" ||
    fail "the starting score table is not in the recording: $(grep '^scores' "$rec")"
ls "$work"/game.rec.* >/dev/null 2>&1 && fail "something was saved beside the recording: $(ls "$work"/game.rec.*)"
echo "ok: the recording has its version, clock, score table, every key, state hashes, the close and its end line"

# Replayed alone in an empty folder, with pictures taken at the moment of the close.
sed 's/^close$/shot final.png\nview final-view.png\nclose/' "$rec" > "$work/replay/game.rec"
(cd "$work/replay" && "$replay" game.rec --scores ../replayed.scr >events.txt 2>replay.err) ||
    fail "the replay failed: $(cat "$work/replay/replay.err")"
[ -s "$work/replay/replay.err" ] && fail "the replay said: $(cat "$work/replay/replay.err")"
tail -n 1 "$work/replay/events.txt" | grep -q '^end [0-9]* 0$' || fail "the replay does not end with the close: $(tail -n 3 "$work/replay/events.txt")"
grep -qx 'game 0 1 timeout' "$work/replay/events.txt" || fail "no outcome line for the game: $(grep -v '^tone' "$work/replay/events.txt")"
grep -qx 'name "Ann"' "$work/replay/events.txt" || fail "no outcome line for the name: $(grep -v '^tone' "$work/replay/events.txt")"
[ -e "$work/replay/lullaway.scr" ] && fail "the replay wrote a score file into its folder"
cmp -s "$work/play/lullaway.scr" "$work/replayed.scr" ||
    fail "the replay's score file differs: $(cat "$work/replayed.scr") / $(cat "$work/play/lullaway.scr")"
echo "ok: the replay, alone in an empty folder, ends with the same score file, written only where --scores says"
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
# (State hashes go on being written after it while the level plays.)
last_key() { grep -v '^check ' "$1" | tail -n 1; }
last_key_recorded() { [ "$(last_key "$work/killed.rec")" = "key right" ]; }
waited 30 last_key_recorded || fail "the keys did not reach the recording: $(tail -n 3 "$work/killed.rec")"
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
killed="$work/killed.rec"
[ "$(last_key "$killed")" = "key right" ] || fail "the killed recording does not end with its last key: $(tail -n 1 "$killed")"
grep -qx 'scores none' "$killed" || fail "the killed recording does not say that there was no score file"
echo 'shot killed.png' >> "$work/replay/killed.rec"
cat "$killed" "$work/replay/killed.rec" > "$work/replay/killed.script"
(cd "$work/replay" && "$replay" killed.script >killed-events.txt 2>killed.err)
status=$?
[ "$status" = 3 ] || fail "a recording cut short replays with status $status, not 3: $(cat "$work/replay/killed.err")"
grep -q 'killed.script is cut short: its end line is missing' "$work/replay/killed.err" ||
    fail "the cut-short recording is not reported: $(cat "$work/replay/killed.err")"
grep -q '^end ' "$work/replay/killed-events.txt" && fail "the killed game's replay ended by itself"
# At its last key the game is in its first level: the playfield's frame in its blue.
[ "$(convert "$work/replay/killed.png" -crop 1x1+3+200 -depth 8 txt:- | awk 'NR == 2 {print $3}')" = "#0000AA" ] ||
    fail "the killed game's replay is not in the first level at its last key"
echo "ok: a recording killed mid-game replays up to its last key, in the level, and says it was cut short"
exit 0
