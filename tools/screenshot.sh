#!/usr/bin/env bash
# Remakes docs/screenshot.png, the picture in the README: the game itself,
# built in build/, under a private Xvfb, a moment into a flight (the owl
# lifted off the start with a few presses of the up and right arrows).
# Needs what tools/setup.sh installs.
set -u  # the shared helpers test commands that may fail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BIN=$SRC/build/brindlefall
[ -x "$BIN" ] || { echo "build the game first (tools/play.sh or cmake --build build)" >&2; exit 1; }
source "$SRC/tests/window/lib/common.sh"

start_xvfb
start_game "$SRC/data"
wait_window
for key in Up Up Up Right Up Right Up; do
    xdotool keydown "$key"
    sleep 0.12
    xdotool keyup "$key"
    sleep 0.05
done
sleep 0.2
shot 0 0 1024 768 "$SRC/docs/screenshot.png"
quit_with_escape
echo "docs/screenshot.png remade"
