# Extra command-line arguments change nothing: the first picture is the same
# as without them, and Escape still ends with 0.
BIN=$1
SRC=$2
source "$SRC/tests/window/lib/common.sh"

start_xvfb
for run in plain extra; do
    if [ $run = plain ]; then
        start_game "$SRC/data"
    else
        start_game "$SRC/data" --fullscreen -w 640 resources.xml ""
    fi
    wait_window
    sleep 0.3
    shot 0 0 1024 768 "$WORK/$run.png"
    quit_with_escape
    [ "$GAME_STATUS" = 0 ] || fail "$run run: exit status $GAME_STATUS after Escape"
done
# SDL's blending of anti-aliased text may round a channel by a level or two
# differently from run to run (its vector blitters depend on where the rows
# lie in memory); anything the arguments could change is far larger.
[ "$(compare -metric AE -fuzz 2% "$WORK/plain.png" "$WORK/extra.png" null: 2>&1)" = "0" ] ||
    fail "the first picture differs with extra arguments"
echo PASS
