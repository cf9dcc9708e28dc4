# With a decompression bomb (a small PNG declaring 20000x20000 pixels) as
# the background, the game refuses it at once: a report naming the file and
# the size limit, status 255, no window left open.
BIN=$1
SRC=$2
source "$SRC/tests/window/lib/common.sh"

start_xvfb
cp -r "$SRC/data" "$WORK/data"
background=$(sed -n 's/.*<texture name="background" file="\([^"]*\)".*/\1/p' "$WORK/data/resources.xml")
[ -n "$background" ] && [ -f "$WORK/data/$background" ] || fail "no background texture in data/resources.xml"
cp "$SRC/tests/data/hostile/bomb.png" "$WORK/data/$background"
start_game "$WORK/data"
# The refusal takes milliseconds; decoding 1.6 GB would take far longer or
# crash, and a wait that never ends shows in CTest's TIMEOUT.
wait_exit "after it refuses the background"
[ "$GAME_STATUS" = 255 ] || fail "exit status $GAME_STATUS, expected 255"
head -c 18 "$WORK/out.txt" | grep -qx "Exception caught: " || fail "no report at the start of the output"
grep -qF "$background declares 20000x20000 pixels" "$WORK/out.txt" || fail "the report does not name the file and its size"
grep -q "limit of 16384 pixels a side" "$WORK/out.txt" || fail "the report does not name the limit"
grep -q "libpng" "$WORK/out.txt" && fail "libpng printed to the terminal"
xdotool search --name '^Brindlefall$' >/dev/null 2>&1 && fail "a game window is still open"
echo PASS
