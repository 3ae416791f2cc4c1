#!/usr/bin/env bash
# The same replay script gives the same PNG files, byte for byte, and the same event lines from
# the native harness and from the harness compiled to WebAssembly under node: both compilers
# make the same pages of the same game. The script goes through the title, a level with keys,
# the quit question, the time-out with its siren, erasing the scores (the score file is
# compared too), the score board and the exit sequence.
#   same_pictures.sh NATIVE_REPLAY WASM_REPLAY_JS
set -euo pipefail
native="$1"
wasm="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/wasm"

cat >"$work/session.script" <<'SCRIPT'
clock 21:43:07.55
wait 1500
shot title.png
key space
wait 1200
shot level.png
key space
wait 300
key left
key up
wait 900
shot play.png
key esc
wait 200
page 1 question.png
key n
wait 9000
shot timeout.png
wait 9000
shot menu.png
key f10
wait 500
key y
wait 1500
shot erased.png
key enter
wait 1500
shot board.png
key esc
wait 1500
key esc
wait 7800
shot gone.png
SCRIPT

(cd "$work/native" && "$native" ../session.script >events.txt)
(cd "$work/wasm" && node --no-experimental-fetch "$wasm" ../session.script >events.txt)

status=0
for file in title level play question timeout menu erased board gone; do
  if ! cmp -s "$work/native/$file.png" "$work/wasm/$file.png"; then
    echo "$file.png differs between the native and the WebAssembly harness"
    status=1
  fi
done
if ! cmp -s "$work/native/lullaway.scr" "$work/wasm/lullaway.scr"; then
  echo "the score files differ"
  status=1
fi
if ! cmp -s "$work/native/events.txt" "$work/wasm/events.txt"; then
  echo "the event lines differ:"
  diff "$work/native/events.txt" "$work/wasm/events.txt" || true
  status=1
fi
[ "$status" -eq 0 ] && echo "9 pictures, the score file and $(wc -l <"$work/native/events.txt") event lines the same"
exit "$status"
