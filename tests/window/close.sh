# A close request from the window manager (WM_DELETE_WINDOW) ends the
# program with status 0.
BIN=$1
SRC=$2
source "$SRC/tests/window/lib/common.sh"

cc -o "$WORK/send_close" "$SRC/tests/window/lib/send_close.c" -lX11 || fail "cannot build send_close"
start_xvfb
start_game "$SRC/data"
wait_window
sleep 0.3

"$WORK/send_close" "$WID" || fail "cannot send the close request"
wait_exit "after the close request"
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS after the close request"
grep -q "Exception caught" "$WORK/out.txt" && fail "a failure was reported"
echo PASS
