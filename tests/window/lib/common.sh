# Shared set-up for the window tests: a private Xvfb, the game started from
# data/, and clean-up of both on every exit.
# Usage: source this with BIN (the game) and SRC (the source folder) set.

WORK=$(mktemp -d /tmp/brindlefall-window.XXXXXX)
XVFB_PID=
GAME_PID=
GAME_STATUS=

cleanup() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$WORK/out.txt" ]; then
        echo "--- game output:" >&2
        cat "$WORK/out.txt" >&2
    fi
    exit 1
}

# Starts Xvfb on a display it picks itself and exports DISPLAY. With
# -displayfd the server takes the first free display under its own lock and
# writes the number once it listens, so runs side by side never race for one.
# Auto-repeat is off (-r): a key held past the repeat delay, as a busy machine
# may do between xdotool's press and release, would count more than once.
# Without -noreset the server resets whenever its last client leaves (as
# xdpyinfo, xdotool and a finished game do), and a game connecting during the
# reset is turned away.
start_xvfb() {
    local n=
    mkfifo "$WORK/displayfd"
    Xvfb -displayfd 3 -noreset -r -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/displayfd" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    # The read ends at the number, or empty when Xvfb exits without one.
    read -r n <"$WORK/displayfd" || true
    [[ "$n" =~ ^[0-9]+$ ]] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$n"
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb display :$n does not answer: $(cat "$WORK/xvfb.log")"
}

# Starts the game in folder $1 with the remaining arguments; stdin is not a
# terminal. SDL may use only X11: when the connection fails it would otherwise
# run on in its off-screen driver, with no window ever to come.
start_game() {
    local folder=$1
    shift
    (cd "$folder" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec "$BIN" "$@") >"$WORK/out.txt" 2>&1 </dev/null &
    GAME_PID=$!
}

# Waits for the game window and gives it the keyboard focus; sets WID.
wait_window() {
    local i
    WID=
    # Up to 30 s: a sanitizer build on a busy machine starts slowly.
    for i in $(seq 1 300); do
        WID=$(xdotool search --name '^Brindlefall$' 2>/dev/null | head -1)
        if [ -n "$WID" ] && xwininfo -id "$WID" 2>/dev/null | grep -q 'IsViewable'; then break; fi
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window showed"
        WID=
        sleep 0.1
    done
    [ -n "$WID" ] || fail "no window titled Brindlefall"
    xdotool mousemove --window "$WID" 512 384
    xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
    sleep 0.3
    wait_picture
}

# Waits until the game has drawn its first frame: the window shows for a
# while before loading ends, so wait until two shots 0.2 s apart agree and
# show more than one colour.
wait_picture() {
    local i
    for i in $(seq 1 50); do
        shot 0 0 1024 768 "$WORK/probe1.png"
        sleep 0.2
        shot 0 0 1024 768 "$WORK/probe2.png"
        if [ "$(compare -metric AE "$WORK/probe1.png" "$WORK/probe2.png" null: 2>&1)" = "0" ] &&
            [ "$(identify -format '%k' "$WORK/probe2.png")" -gt 1 ]; then
            return 0
        fi
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before it drew a frame"
    done
    fail "the game's picture did not settle"
}

# Waits up to $1 seconds for the game to end; sets GAME_STATUS.
wait_exit() {
    local i
    for i in $(seq 1 $(($1 * 10))); do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            wait "$GAME_PID"
            GAME_STATUS=$?
            GAME_PID=
            return 0
        fi
        sleep 0.1
    done
    fail "the game did not end within $1 s"
}

# Saves the window's area x y w h (client coordinates) as PNG $5.
shot() {
    import -window "$WID" -crop "$3x$4+$1+$2" +repage "$5"
}
