#!/bin/bash
# Measures the browser build (never run by ctest): the gzipped size of lullaway.js and
# lullaway.wasm, and, in Debian's Chromium (headless, software rendering) on a page served from
# 127.0.0.1, the time from navigation to the title's first frame and what it waited on, the
# processor share of the renderer, GPU and audio processes (with frames and wake-ups a second)
# while the title's marker runs and while a screen waits for a key (the level announcement), the
# real-time period of the level-1 play tick from the canvas's frames, and in the same browser
# about:blank, a page that changes 4 pixels every frame and one that asks for frames and changes
# nothing, the floors to compare with.
# SECONDS_PER_MEASURE (20) sets how long each share is measured.
#
#   bench/web_page.sh [build-web]      (builds the web preset first when its page is missing)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-web}")
if [ ! -f "$build/page/lullaway.wasm" ]; then
  (cd "$root" && NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null && cmake --build --preset web >/dev/null)
fi
js=$(gzip -9 -c "$build/page/lullaway.js" | wc -c)
wasm=$(gzip -9 -c "$build/page/lullaway.wasm" | wc -c)
echo "size: lullaway.js $(wc -c <"$build/page/lullaway.js") B, lullaway.wasm $(wc -c <"$build/page/lullaway.wasm") B;" \
     "gzipped $js + $wasm = $(( (js + wasm + 512) / 1024 )) KiB (limit 120 KiB)"
NODE_PATH="$root/tests/web/node_modules" node "$root/bench/web_page.cjs" "$build/page"
