# Holding Escape ends the program with status 0.
BIN=$1
SRC=$2
source "$SRC/tests/window/lib/common.sh"

start_xvfb
start_game "$SRC/data"
wait_window
sleep 0.3
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended by itself"

quit_with_escape
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS after Escape"
grep -q "Exception caught" "$WORK/out.txt" && fail "a failure was reported"
echo PASS
