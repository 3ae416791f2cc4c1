#!/bin/bash
# What each screen of the window build costs, side by side in one run under one Xvfb with DOSBox
# running a two-byte busy loop of our own (a .COM file of the bytes EB FE: jmp $) and with small
# SDL programs that are the floor for each kind of screen (platform/sdl/bench/floor.c). For every screen: the
# game's share of a core, its wake-ups a second (main thread + sound threads), Xvfb's share, the
# ratio to DOSBox, and the latency from a key pressed through XTEST to the window's first changed
# pixels reported by XDamage (bench/key_latency.c). Then the play ticks' real times against
# their modeled times (from a measurement build's trace) and the headless benchmarks. Never run
# by ctest: timing is measured, not asserted.
#
#   bench/window_idle.sh [lullaway binary]
#
# SECONDS_PER_MEASURE (default 10) sets each stretch, PRESSES (default 10) the presses per
# latency; TRACE_BUILD (default /tmp/lullaway-window-trace) is where the measurement build goes.
# Needs Xvfb, xdotool, dosbox, a C compiler, the SDL2, XTest and XDamage headers:
# tools/install-deps.sh --bench installs them.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/lullaway}")
trace_build=${TRACE_BUILD:-/tmp/lullaway-window-trace}
seconds=${SECONDS_PER_MEASURE:-10}
presses=${PRESSES:-10}

for tool in Xvfb xdotool dosbox cc sdl2-config; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: tools/install-deps.sh --bench"; exit 1; }
done

work=$(mktemp -d)
xvfb=""
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"  # the score file and DOSBox's drive land here

cc -O2 -o floor "$root/platform/sdl/bench/floor.c" $(sdl2-config --cflags --libs) &&
    cc -O2 -o key_latency "$root/bench/key_latency.c" -lX11 -lXtst -lXdamage ||
    { echo "cannot build the helpers: tools/install-deps.sh --bench"; exit 1; }
printf '\xeb\xfe' >loop.com
cmake -S "$root" -B "$trace_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-DLULLAWAY_WINDOW_TRACE \
      -DBUILD_TESTING=OFF >/dev/null && cmake --build "$trace_build" --target lullaway -j8 >/dev/null ||
    { echo "cannot build the measurement build"; exit 1; }

exec {fd}>"$work/display"
Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy  # a sound device that wakes its thread every buffer, as a real one does

# --- measuring -----------------------------------------------------------------------------------

# tid run-time-ns switches, for every thread of a process
threads() { for t in /proc/"$1"/task/*; do
    echo "$(basename "$t") $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null) $(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status" 2>/dev/null)"
done; }
runtime_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }
# measure PID SECONDS: sets cpu (% of a core, all threads), main_wakes and other_wakes (a second),
# xvfb_cpu. A thread that starts within the stretch counts from zero; one that ends is lost.
measure() {
    local pid=$1 s=$2 xa xb
    threads "$pid" >"$work/before"; xa=$(runtime_ns "$xvfb")
    sleep "$s"
    threads "$pid" >"$work/after"; xb=$(runtime_ns "$xvfb")
    read -r cpu main_wakes other_wakes < <(awk -v pid="$pid" -v s="$s" '
        NR == FNR {rt[$1] = $2; cs[$1] = $3; next}
        {c += $2 - rt[$1]; w = ($3 - cs[$1]) / s; if ($1 == pid) m += w; else o += w}
        END {printf "%.3f %.0f %.0f\n", c / (s * 1e7), m, o}' "$work/before" "$work/after")
    xvfb_cpu=$(awk -v a="$xa" -v b="$xb" -v s="$s" 'BEGIN {printf "%.2f", (b - a) / (s * 1e7)}')
}

declare -A row_cpu row_wakes row_xvfb row_latency row_floor
order=()
# record SCREEN: keeps the last measure under the screen's name
record() {
    order+=("$1")
    row_cpu[$1]=$cpu; row_wakes[$1]="$main_wakes + $other_wakes"; row_xvfb[$1]=$xvfb_cpu
    echo "  $1: $cpu % of a core, $main_wakes + $other_wakes wake-ups/s, Xvfb $xvfb_cpu %"
}
declare -A latencies
# latency SCREEN KEY MIN_AREA: one press, its latency added to the screen's list
latency() {
    local ms
    ms=$(./key_latency "$window" "$2" "$3" 3000)
    latencies[$1]="${latencies[$1]:-} $ms"
}
summary() {  # median and worst of a list of milliseconds ("timeout" counts as worst)
    echo "$1" | tr ' ' '\n' | grep -v '^$' | sort -g | awk '
        $1 == "timeout" {t++; next} {v[++n] = $1}
        END {if (n == 0) {print "none"; exit}
             m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
             printf "%.1f ms median, %.1f worst of %d%s", m, v[n], n + t, t ? ", " t " timed out" : ""}'
}

launch() {  # launch BINARY: starts the game, waits for its window
    "$1" 2>"$work/game.err" &
    pid=$!
    pids+=("$pid")
    window=$(timeout 10 xdotool search --sync --name '^Lullaway$' | head -n1)
    [ -n "$window" ] || { echo "no window"; exit 1; }
}
key() { ./key_latency "$window" "$1" $((1 << 40)) 1 >/dev/null; }  # a press, no waiting for a picture
sound_thread() { grep -qs SDLAudio /proc/"$pid"/task/*/comm; }
wait_for_sound() { for _ in $(seq 1000); do sound_thread && return 0; sleep 0.02; done; return 1; }

echo "== Xvfb $DISPLAY, 1920x1080, windows of 1280x960; stretches of $seconds s =="

echo "-- DOSBox running jmp \$ (loop.com)"
SDL_VIDEODRIVER=x11 dosbox -c "mount c $work" -c "c:" -c "loop.com" >/dev/null 2>&1 &
dosbox=$!; pids+=("$dosbox")
sleep 3
measure "$dosbox" "$seconds"; dosbox_cpu=$cpu; record "DOSBox busy loop"
kill "$dosbox"; wait "$dosbox" 2>/dev/null

echo "-- floors"
for mode in wait blink tick anim; do
    ./floor "$mode" &
    f=$!; pids+=("$f")
    sleep 2
    measure "$f" "$seconds"; record "floor: $mode"; row_floor[$mode]=$cpu
    kill "$f"; wait "$f" 2>/dev/null
done

echo "-- the game, screen by screen"
# Ten scores below any other, so that the time-out's score is asked for a name.
printf '"Low",-5,"Low",-5,"Low",-5,"Low",-5,"Low",-5,"Low",-5,"Low",-5,"Low",-5,"Low",-5,"Low",-5\r\n' >lullaway.scr
launch "$game"
sleep 5
measure "$pid" "$seconds"; record "title screen"
latency "title screen: Enter" Return 100000
sleep 1.5
measure "$pid" "$seconds"; record "score board"
latency "score board: Esc" Escape 100000
sleep 4
latency "title screen: F10" F10 100000
sleep 1
measure "$pid" "$seconds"; record "erase question"
latency "erase question: n" n 100000
sleep 4
latency "title screen: Space" space 100000
sleep 1.5
measure "$pid" "$seconds"; record "level announcement"
latency "level announcement: Space" space 1
sleep 0.5
measure "$pid" 4; record "play"
key F1; sleep 0.5
measure "$pid" "$seconds"; record "pause"
key x; sleep 0.3
latency "play: Esc, at the next tick" Escape 100000
sleep 0.5
measure "$pid" "$seconds"; record "quit question"
latency "quit question: n" n 100000
wait_for_sound || { echo "no time-out"; exit 1; }
measure "$pid" 1; record "out of time: siren"
sleep 1.5  # the sound device closes a second after the siren
measure "$pid" 5; record "out of time: pause"
sleep 2.2
measure "$pid" "$seconds"; record "name entry"
for c in a b c d e f g h i j; do latency "name entry: a letter" "$c" 1; sleep 0.3; done
key Return; sleep 4
sound_thread && echo "  (a sound thread is still running on the title screen)" || echo "  no sound thread on the title screen"
kill "$pid"; wait "$pid" 2>/dev/null

echo "-- latency, $presses rounds: title Space, announcement Space, quit question n; title Enter, score board Esc"
launch "$game"
sleep 5
for _ in $(seq "$presses"); do
    latency "title screen: Space" space 100000; sleep 1.2
    latency "level announcement: Space" space 1; sleep 0.5
    key Escape; sleep 0.6
    latency "quit question: n" n 100000; sleep 0.3
    key Escape; sleep 0.6
    key y; sleep 4.5
done
for _ in $(seq "$presses"); do
    latency "title screen: Enter" Return 100000; sleep 1.5
    latency "score board: Esc" Escape 100000; sleep 4.5
done
kill "$pid"; wait "$pid" 2>/dev/null

echo "-- closing the window: from the request to the end of the program"
closes=""
for screen in "title screen" "level announcement" play; do
    launch "$game"
    sleep 5
    [ "$screen" != "title screen" ] && key space && sleep 1.5
    [ "$screen" = play ] && key space && sleep 1
    start=$(date +%s%N)
    ./key_latency "$window" close
    wait "$pid" 2>/dev/null
    closes="$closes${closes:+, }$screen $(( ($(date +%s%N) - start) / 1000000 )) ms"
done
echo "  $closes"

echo "-- play ticks in real time, and the siren's first tone (measurement build)"
launch "$trace_build/lullaway"
sleep 5; key space; sleep 1.5; key space; sleep 11
kill "$pid"; wait "$pid" 2>/dev/null
# A tick's drawing is a burst of changes after its clock wait: a burst starts after more than
# 30 ms of modeled time without a change. For each start: its real time less its modeled time,
# against their median (how far a tick lies from its modeled time), and the real periods.
awk '/^key/ {keys++} /^tone/ {exit} keys < 2 || !/^change/ {next}
     {real = $2 / 1e6; modeled = $3 / 1e6; if (last != "" && modeled - last > 30) printf "%.3f %.3f\n", real - modeled, real; last = modeled}' \
    "$work/game.err" >"$work/ticks"
sort -g "$work/ticks" | awk '{o[NR] = $1} END {
    if (NR < 10) {print "  too few ticks (" NR ")"; exit}
    m = o[int((NR + 1) / 2)]
    printf "  %d ticks: real time less modeled time within %+.1f to %+.1f ms of the median\n", NR, o[1] - m, o[NR] - m}'
awk 'NR > 1 {print $2 - last} {last = $2}' "$work/ticks" | sort -g | awk '{p[NR] = $1; s += $1} END {
    if (NR > 0) printf "  real tick periods: %.2f ms on average, %.2f to %.2f\n", s / NR, p[1], p[NR]}'

# The sound device closed a second after the start; the siren's first tone opens it again.
awk '/^tone/ && !queued {queued = $2} /^sound/ && queued {printf "  the first tone after the device was closed sounds %.1f ms after it was queued (the lead-in is 40 ms)\n", ($2 - queued) / 1e6; exit}' \
    "$work/game.err"

echo "-- headless"
"$root/build/bench/bench_headless_play" | sed 's/^/  /'
[ -x "$root/build/bench/bench_headless_waits" ] && "$root/build/bench/bench_headless_waits" | sed 's/^/  /'

echo
echo "| screen | game, % of a core | wake-ups a second (main + sound) | Xvfb, % | ratio to DOSBox | floor, % | key to changed picture |"
echo "|---|---|---|---|---|---|---|"
floor_of() {
    case "$1" in
        "title screen") echo "${row_floor[anim]}" ;;
        "name entry") echo "${row_floor[blink]}" ;;
        play) echo "${row_floor[tick]}" ;;
        "out of time: siren") echo "–" ;;
        DOSBox* | floor*) echo "" ;;
        *) echo "${row_floor[wait]}" ;;
    esac
}
latency_of() {
    local key list=""
    for key in "${!latencies[@]}"; do
        case "$key" in "$1:"*) list="$list${list:+; }${key#*: } $(summary "${latencies[$key]}")" ;; esac
    done
    echo "${list:-–}"
}
for screen in "${order[@]}"; do
    ratio=$(awk -v c="${row_cpu[$screen]}" -v d="$dosbox_cpu" 'BEGIN {printf "%.3f", c / d}')
    echo "| $screen | ${row_cpu[$screen]} | ${row_wakes[$screen]} | ${row_xvfb[$screen]} | $ratio | $(floor_of "$screen") | $(latency_of "$screen") |"
done
echo
echo "Floors: wait = a window blocked in SDL_WaitEvent, blink = a bar toggled every 250 ms,"
echo "tick = a square moved every 54.9 ms, anim = a square moved every 16.7 ms (platform/sdl/bench/floor.c)."
