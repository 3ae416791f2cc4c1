#!/bin/bash
# Measures the window build (never run by ctest): its processor use as a share of one core
# (run time of all its threads from /proc/PID/task/*/schedstat over a stretch), its peak memory
# (VmHWM), the time from launch to the first presented frame, and the real-time period of the
# level-1 play tick. Under its own Xvfb (1920 × 1080, so a 1280 × 960 window) and with
# SDL_VIDEODRIVER=dummy, sound always through SDL's dummy driver.
#
#   bench/window_cpu.sh [lullaway binary]
#
# The binary measured for processor and memory is the one given (default build/lullaway). The
# timings need a measurement build, which this script makes in $TRACE_BUILD (default
# /tmp/lullaway-window-trace) with -DLULLAWAY_WINDOW_TRACE: that build writes when the page
# changed and when it was presented to standard error, and takes SIGUSR1 for Space.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/lullaway}")
trace_build=${TRACE_BUILD:-/tmp/lullaway-window-trace}
seconds=${SECONDS_PER_MEASURE:-10}

cmake -S "$root" -B "$trace_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-DLULLAWAY_WINDOW_TRACE \
      -DBUILD_TESTING=OFF >/dev/null && cmake --build "$trace_build" --target lullaway -j8 >/dev/null ||
    { echo "cannot build the measurement build"; exit 1; }
traced="$trace_build/lullaway"

work=$(mktemp -d)
xvfb=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"  # the score file lands here

exec {fd}>"$work/display"
Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export SDL_AUDIODRIVER=dummy
xdisplay=":$(head -n1 "$work/display")"

runtime_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }
# Share of one core over `seconds`, in per cent.
cpu_share() {
    local a b
    a=$(runtime_ns "$pid"); sleep "$seconds"; b=$(runtime_ns "$pid")
    awk -v a="$a" -v b="$b" -v s="$seconds" 'BEGIN {printf "%.2f", (b - a) / (s * 1e7)}'
}
peak_mb() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$1"/status; }
launch() {  # launch BINARY [display]: starts it, records the launch time
    local binary=$1
    date +%s%N >"$work/launched"
    "$binary" 2>"$work/trace" &
    pid=$!
}
stop() { kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }
window_id() { timeout 10 xdotool search --sync --name '^Lullaway$' | head -n1; }
space() { if [ -n "${window:-}" ]; then xdotool key --window "$window" space; else kill -USR1 "$pid"; fi; }

# From the title screen: Space to the level announcement (which waits for Space with nothing
# moving), Space again to play.
measure() {  # measure LABEL BINARY
    local label=$1
    launch "$2"
    if [ -n "${DISPLAY:-}" ]; then window=$(window_id); else window=""; sleep 1; fi
    sleep 1
    echo "$label: title screen (marker running): $(cpu_share) % of a core"
    space; sleep 1.5
    echo "$label: level announcement, waiting for a key, nothing moving: $(cpu_share) % of a core"
    space; sleep 0.3
    local play=$(( seconds < 8 ? seconds : 8 ))
    local saved=$seconds; seconds=$play
    echo "$label: level 1 playing (${play} s): $(cpu_share) % of a core"
    seconds=$saved
    echo "$label: peak memory (VmHWM): $(peak_mb "$pid") MB"
    cp "$work/trace" "$work/trace.$label"
    stop
}

# Launch to first presented frame, five times.
first_frames() {
    local i times=""
    for i in 1 2 3 4 5; do
        launch "$traced"
        for _ in $(seq 100); do grep -q first-frame "$work/trace" && break; sleep 0.02; done
        times="$times $(awk -v t0="$(cat "$work/launched")" '/first-frame/ {printf "%.0f", ($2 - t0) / 1e6}' "$work/trace")"
        stop
    done
    echo "launch to first presented frame (ms, five runs):$times"
}

# Tick periods from a measurement trace, from the second key on (the Space that starts play):
# a tick's drawing is a burst of changes to the visible page; a burst starts after more than
# 30 ms without change.
ticks() {
    awk '/^key/ {keys++} keys < 2 {next}
         /^change/ {t = $2 / 1e6; if (last != "" && t - last > 30) starts[n++] = t; last = t}
         END {for (i = 1; i < n; i++) print starts[i] - starts[i - 1]}' "$1" | sort -n >"$work/periods"
    awk '{p[NR] = $1} END {
            if (NR < 10) {print "  too few ticks (" NR ")"; exit}
            m = p[int((NR + 1) / 2)]; k = 0
            for (i = 1; i <= NR; i++) if (p[i] >= m - 5 && p[i] <= m + 5) k++
            printf "  %d ticks: median %.1f ms, min %.1f, max %.1f, within ±5 ms of the median: %.1f %%\n", NR, m, p[1], p[NR], 100 * k / NR
         }' "$work/periods"
}

echo "== Xvfb $xdisplay, 1920x1080, window 1280x960 =="
export DISPLAY=$xdisplay
first_frames
measure xvfb "$game"
launch "$traced"; window=$(window_id); sleep 1.5; space; sleep 1.5; space; sleep 8.5
echo "level-1 tick period in real time (Xvfb, measurement build):"; ticks "$work/trace"; stop

echo "== SDL_VIDEODRIVER=dummy (measurement build, Space by SIGUSR1) =="
unset DISPLAY
export SDL_VIDEODRIVER=dummy
measure dummy "$traced"
echo "level-1 tick period in real time (dummy video):"; ticks "$work/trace.dummy"
