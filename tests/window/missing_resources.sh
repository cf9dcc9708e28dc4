# Started in a folder without "resources.xml", the game reports the failure
# and ends with status 255 (-1) without waiting for a key.
BIN=$1
SRC=$2
source "$SRC/tests/window/lib/common.sh"

start_xvfb
mkdir -p "$WORK/empty"
start_game "$WORK/empty"
wait_exit "after it reports the missing resources.xml"
[ "$GAME_STATUS" = 255 ] || fail "exit status $GAME_STATUS, expected 255"
head -c 18 "$WORK/out.txt" | grep -qx "Exception caught: " || fail "no report at the start of the output"
grep -q "resources.xml" "$WORK/out.txt" || fail "the report does not name resources.xml"
grep -q "#0 " "$WORK/out.txt" || fail "the report has no stack trace"
xdotool search --name '^Brindlefall$' >/dev/null 2>&1 && fail "a game window is still open"
echo PASS
