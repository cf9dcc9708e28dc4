#!/usr/bin/env bash
# Frame rate of the real game beside a plain SDL loop, idle and while every
# core runs background work at the lowest priority. Run by hand, never from
# ctest: everything here is timing on a shared machine.
#
#   bench/frame_rate_under_load.sh [BUILD_FOLDER [SECONDS]]
#       The game (BUILD_FOLDER/brindlefall, default build, started from data/
#       with SDL_AUDIODRIVER=dummy) and bench/frame_rate/plain_loop.c, each
#       under its own Xvfb, at the same time: SECONDS (default 20) idle, then
#       SECONDS under `nice -n 19 stress-ng --cpu $(nproc)`. Prints for each
#       the frames, mean frames per second, the smallest, median, 99th
#       percentile and largest interval between frames, how many intervals
#       were under 10 ms, and the CPU share of one core (utime + stime from
#       /proc/<pid>/stat over the same time).
#       The two pace differently. The game's flip(1) sleeps until 10 ms after
#       the clock reading taken right before its previous present call, so
#       its presents are under 10 ms apart only when the thread was preempted
#       between such a reading and the call, and every late wake-up costs it
#       that much of its frame rate. The plain
#       loop keeps a fixed 10 ms schedule of deadlines, so it holds 100 fps
#       while it misses no deadline, and a present after a late wake-up may
#       be followed by one less than 10 ms later.
#   bench/frame_rate_under_load.sh --wake [FRAMES]
#       How close to a 10 ms grid of deadlines each way of sleeping wakes,
#       and its CPU cost (bench/frame_rate/wake_accuracy.c), idle and under
#       the same load.
#
# Presents are timed from outside both processes, so that nothing in the
# game's shipped path has to log them: a kernel uprobe on SDL_RenderPresent
# in the SDL library both programs load, read through a private tracefs
# instance filtered to the two processes, on the monotonic clock. The times
# are those of the present calls themselves, free of the scheduling of any
# watcher and of the X server. (X Damage events seen by a watching client
# were tried first: under other load on the machine the watcher and Xvfb
# woke late and two frames arrived as one, giving 0 ms intervals that no
# program presented.) So it runs as root, with tracefs at /sys/kernel/tracing.
#
# Installs stress-ng and perf (linux-perf, which makes the uprobe) when they
# are missing: bench tools only, tools/setup.sh does not list them. Needs a C
# compiler, Xvfb and xdotool, which tools/setup.sh installs.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)

need=()
command -v stress-ng >/dev/null || need+=(stress-ng)
command -v perf >/dev/null || need+=(linux-perf)
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${need[@]}"
fi

WORK=$(mktemp -d /tmp/brindlefall-frame-rate.XXXXXX)
TRACE=/sys/kernel/tracing
# The uprobe's group and the tracefs instance, private to this run.
GROUP=brindlefall_bench_$$
PROBE_ADDED=
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -d "$TRACE/instances/$GROUP" ]; then
        echo 0 >"$TRACE/instances/$GROUP/events/$GROUP/present/enable" 2>/dev/null || true
        rmdir "$TRACE/instances/$GROUP" || true
    fi
    [ -z "$PROBE_ADDED" ] || perf probe -q -d "$GROUP:present" || true
    rm -rf "$WORK"
}
trap cleanup EXIT

LOAD_PID=
start_load() {
    nice -n 19 stress-ng --cpu "$(nproc)" --timeout "$1" >"$WORK/stress.log" 2>&1 &
    LOAD_PID=$!
    PIDS+=("$LOAD_PID")
    sleep 2
}
stop_load() {
    kill "$LOAD_PID" 2>/dev/null || true
    wait "$LOAD_PID" 2>/dev/null || true
    LOAD_PID=
}

if [ "${1:-}" = "--wake" ]; then
    frames=${2:-1000}
    cc -O2 -o "$WORK/wake_accuracy" "$SRC/bench/frame_rate/wake_accuracy.c"
    echo "== idle"
    "$WORK/wake_accuracy" "$frames"
    echo "== under nice -n 19 stress-ng --cpu $(nproc)"
    start_load $((frames / 100 * 6 + 60))
    "$WORK/wake_accuracy" "$frames"
    stop_load
    exit 0
fi

BUILD=$(cd "${1:-$SRC/build}" && pwd)
SECONDS_EACH=${2:-20}
GAME=$BUILD/brindlefall
[ -x "$GAME" ] || { echo "no game at $GAME: build it first" >&2; exit 1; }

cc -O2 -o "$WORK/plain_loop" "$SRC/bench/frame_rate/plain_loop.c" $(pkg-config --cflags --libs sdl2 libpng)
SDL_LIB=$(ldd "$GAME" | awk '/libSDL2-2\.0\.so/ { print $3 }')
[ "$(ldd "$WORK/plain_loop" | awk '/libSDL2-2\.0\.so/ { print $3 }')" = "$SDL_LIB" ] ||
    { echo "the game and the plain loop load different SDL libraries" >&2; exit 1; }
# tracefs is not always mounted where the kernel offers it.
[ -e "$TRACE/uprobe_events" ] || mount -t tracefs nodev "$TRACE" 2>/dev/null || true
[ -w "$TRACE/uprobe_events" ] || { echo "needs root and tracefs with uprobes at $TRACE" >&2; exit 1; }
perf probe -q -x "$SDL_LIB" --add "$GROUP:present=SDL_RenderPresent"
PROBE_ADDED=1
mkdir "$TRACE/instances/$GROUP"
INSTANCE=$TRACE/instances/$GROUP
echo mono >"$INSTANCE/trace_clock"
echo 1024 >"$INSTANCE/buffer_size_kb"

# Starts an Xvfb on the first free display from :81 on and sets XVFB to its
# name (not a command substitution: its process must be ours to end).
start_xvfb() {
    local n i
    for n in $(seq 81 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK/xvfb$n.log" 2>&1 &
        PIDS+=($!)
        for i in $(seq 1 50); do
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                XVFB=":$n"
                return 0
            fi
            sleep 0.1
        done
    done
    echo "no Xvfb display could be started" >&2
    exit 1
}

# Waits for a window titled $2 on display $1; prints its id.
wait_window() {
    local i wid
    for i in $(seq 1 300); do
        wid=$(DISPLAY=$1 xdotool search --name "^$2\$" 2>/dev/null | head -1 || true)
        if [ -n "$wid" ]; then
            echo "$wid"
            return 0
        fi
        sleep 0.1
    done
    echo "no window titled $2 on $1" >&2
    return 1
}

# utime + stime of a process in clock ticks.
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat")
    stat=${stat##*) }
    # The fields after the name start with the state (field 3): utime is 14, stime 15.
    echo "$stat" | awk '{ print $12 + $13 }'
}

start_xvfb
GAME_DISPLAY=$XVFB
start_xvfb
PLAIN_DISPLAY=$XVFB
(cd "$SRC/data" && DISPLAY=$GAME_DISPLAY SDL_AUDIODRIVER=dummy exec "$GAME") >"$WORK/game.log" 2>&1 </dev/null &
GAME_PID=$!
PIDS+=("$GAME_PID")
DISPLAY=$PLAIN_DISPLAY "$WORK/plain_loop" "$SRC/data" >"$WORK/plain.log" 2>&1 </dev/null &
PLAIN_PID=$!
PIDS+=("$PLAIN_PID")
wait_window "$GAME_DISPLAY" Brindlefall >/dev/null
wait_window "$PLAIN_DISPLAY" "plain loop" >/dev/null
# Past loading and the first frames.
sleep 3

# Interval statistics of the present times (seconds, one a line) on standard
# input: frames, mean frames per second, and the smallest, median, 99th
# percentile (nearest rank) and largest interval in ms.
present_stats() {
    local n first last
    cat >"$WORK/times"
    n=$(wc -l <"$WORK/times")
    if [ "$n" -lt 3 ]; then
        echo "frames=$n"
        return
    fi
    first=$(head -1 "$WORK/times")
    last=$(tail -1 "$WORK/times")
    awk 'NR > 1 { printf "%.6f\n", ($1 - last) * 1000 } { last = $1 }' "$WORK/times" | sort -n >"$WORK/intervals"
    awk -v n="$n" -v first="$first" -v last="$last" '{ v[NR] = $1; if ($1 < 10) short++ }
        END {
            p99 = int(NR * 0.99); if (p99 < NR * 0.99) p99++
            printf "frames=%d fps=%.1f min_ms=%.3f p50_ms=%.3f p99_ms=%.3f max_ms=%.2f under_10ms=%d",
                n, (n - 1) / (last - first), v[1], v[int((NR + 1) / 2)], v[p99], v[NR], short
        }' "$WORK/intervals"
}

hz=$(getconf CLK_TCK)
echo "common_pid == $GAME_PID || common_pid == $PLAIN_PID" >"$INSTANCE/events/$GROUP/present/filter"
# Measures both programs at once for SECONDS_EACH; $1 names the condition.
measure() {
    local g0 p0 g1 p1 t0 t1 who pid d
    echo >"$INSTANCE/trace"
    g0=$(cpu_ticks "$GAME_PID")
    p0=$(cpu_ticks "$PLAIN_PID")
    t0=$(date +%s.%N)
    echo 1 >"$INSTANCE/events/$GROUP/present/enable"
    sleep "$SECONDS_EACH"
    echo 0 >"$INSTANCE/events/$GROUP/present/enable"
    g1=$(cpu_ticks "$GAME_PID")
    p1=$(cpu_ticks "$PLAIN_PID")
    t1=$(date +%s.%N)
    # "comm-pid [cpu] flags time: group:present: (address)"; the flags are
    # missing on some kernels.
    sed -nE 's/^.*-([0-9]+) +\[[0-9]+\] +([^ ]+ +)?([0-9]+\.[0-9]+): .*/\1 \3/p' "$INSTANCE/trace" >"$WORK/presents"
    for who in game plain; do
        if [ $who = game ]; then pid=$GAME_PID d=$((g1 - g0)); else pid=$PLAIN_PID d=$((p1 - p0)); fi
        printf '%-5s %-5s %s cpu=%s%%\n' "$1" "$who" "$(awk -v p="$pid" '$1 == p { print $2 }' "$WORK/presents" | present_stats)" \
            "$(awk -v d="$d" -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f", 100 * d / hz / (t1 - t0) }')"
    done
}

echo "game: $GAME; $SECONDS_EACH s each; $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
measure idle
start_load $((SECONDS_EACH + 30))
measure load
stop_load
kill -0 "$GAME_PID" 2>/dev/null || { echo "the game ended early:" >&2; cat "$WORK/game.log" >&2; exit 1; }
