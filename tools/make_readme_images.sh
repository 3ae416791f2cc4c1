#!/usr/bin/env bash
# Makes the README's pictures, docs/images/{title,play,board}.png: the title screen, a level in
# play and the score board, each as the window shows it at 1280 × 960, by the replay harness's
# `view` command (the window's own scaler). The same harness gives the same pictures, so they
# change only when the game's looks do. Usage: tools/make_readme_images.sh [lullaway-replay]
set -euo pipefail
cd "$(dirname "$0")/.."
replay=$(realpath "${1:-build/lullaway-replay}")
[ -x "$replay" ] || { echo "no harness at $replay: build first (cmake --build build)" >&2; exit 2; }
out="$PWD/docs/images"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The title screen with its marker under way.
cat >title.script <<SCRIPT
clock 20:15:00.00
wait 2600
view $out/title.png
SCRIPT

# The first level, the ball in flight after a few pushes.
cat >play.script <<SCRIPT
clock 20:15:00.00
wait 2000
key space        # start a game
wait 1500
key space        # start the level
wait 700
key up
wait 300
key left
wait 1200
view $out/play.png
SCRIPT

# The score board over a score file of a few players.
printf '"Marguerite",2860,"Tobias",2415,"Ines",2210,"Kofi",1874,"Yuki",1533,"Ambrose",1290,"Lena",988,"Piet",640,"Sol",315,"...................",0\r\n' >lullaway.scr
cat >board.script <<SCRIPT
clock 20:15:00.00
wait 2000
key enter        # the score board
wait 1500
view $out/board.png
SCRIPT

for picture in title play board; do
    "$replay" "$picture.script" >/dev/null
    echo "wrote docs/images/$picture.png"
done
