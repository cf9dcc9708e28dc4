# Shared set-up for the window tests: a private Xvfb, the game started from
# data/, and clean-up of both on every exit.
# Usage: source this with BIN (the game) and SRC (the source folder) set.
#
# The waits have no time limit of their own, as a busy machine may take
# minutes for what an idle one does in a second: each polls until what it
# waits for comes, or fails at once when the game or Xvfb ends first. Only
# CTest's TIMEOUT ends a test that hangs. CTest 3.25 does so with SIGKILL to
# the script and its children, which no trap can catch and which drops an
# unfinished output line; so every wait prints a whole line naming what it
# waits for before it starts and another when it came, and a hung test's
# output ends with the line naming what never came.

WORK=$(mktemp -d /tmp/brindlefall-window.XXXXXX)
XVFB_PID=
GAME_PID=
GAME_STATUS=
case $0 in
*/tests/window/*) LABEL=window.$(basename "$0" .sh) ;;
*) LABEL=$(basename "$0") ;;
esac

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

# Microseconds since the epoch (the digits of EPOCHREALTIME, whatever the
# locale's decimal mark).
now_us() {
    echo "${EPOCHREALTIME//[!0-9]/}"
}

# Prints that the test now waits for $1.
waiting_for() {
    WAIT_START=$(now_us)
    echo "$LABEL: waiting for $1"
}

# Prints that what the test waited for came, and how long it took.
came() {
    local us=$(($(now_us) - WAIT_START))
    printf '%s: ... it came after %d.%01d s\n' "$LABEL" $((us / 1000000)) $((us / 100000 % 10))
}

# Fails when the game has ended, naming $1 (what the test waits for), with
# its exit status and output.
fail_if_game_ended() {
    local status
    kill -0 "$GAME_PID" 2>/dev/null && return 0
    wait "$GAME_PID"
    status=$?
    GAME_PID=
    fail "the game ended (exit status $status) while waiting for $1"
}

# Fails when Xvfb has ended, naming $1 (what the test waits for), with its log.
fail_if_xvfb_ended() {
    kill -0 "$XVFB_PID" 2>/dev/null && return 0
    fail "Xvfb ended while waiting for $1: $(cat "$WORK/xvfb.log")"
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
    waiting_for "Xvfb to name its display"
    # The read ends at the number, or empty when Xvfb exits without one.
    read -r n <"$WORK/displayfd" || true
    [[ "$n" =~ ^[0-9]+$ ]] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    came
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
    local what="the game window (titled Brindlefall) to show"
    WID=
    waiting_for "$what"
    for (( ; ; )); do
        WID=$(xdotool search --name '^Brindlefall$' 2>/dev/null | head -1)
        if [ -n "$WID" ] && xwininfo -id "$WID" 2>/dev/null | grep -q 'IsViewable'; then break; fi
        fail_if_game_ended "$what"
        fail_if_xvfb_ended "$what"
        sleep 0.05
    done
    came
    xdotool mousemove --window "$WID" 512 384
    xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
    sleep 0.3
    wait_picture
}

# Takes shot $1..$5 like shot, removing any older file first; when the shot
# fails, fails naming $6 if the game or Xvfb has ended, else returns 1.
probe() {
    rm -f "$5"
    shot "$1" "$2" "$3" "$4" "$5" 2>/dev/null && return 0
    fail_if_game_ended "$6"
    fail_if_xvfb_ended "$6"
    return 1
}

# Whether PNGs $1 and $2 hold the same pixels.
same_pixels() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]
}

# Waits until the game has drawn its first frame: the window shows for a
# while before loading ends, so wait until two shots 0.2 s apart agree and
# show more than one colour.
wait_picture() {
    local what="the first frame (two shots 0.2 s apart alike, more than one colour)"
    waiting_for "$what"
    for (( ; ; )); do
        if probe 0 0 1024 768 "$WORK/probe1.png" "$what" && sleep 0.2 &&
            probe 0 0 1024 768 "$WORK/probe2.png" "$what" &&
            same_pixels "$WORK/probe1.png" "$WORK/probe2.png" &&
            [ "$(identify -format '%k' "$WORK/probe2.png")" -gt 1 ]; then
            break
        fi
        fail_if_game_ended "$what"
        fail_if_xvfb_ended "$what"
        sleep 0.05
    done
    came
}

# Waits until the window's area x y w h differs from PNG $5 and two shots of
# it 0.2 s apart agree, and saves that as PNG $6; $7 names the change.
wait_change() {
    local what="$7 (area $3x$4+$1+$2 unlike before, two shots 0.2 s apart alike)"
    waiting_for "$what"
    for (( ; ; )); do
        if probe "$1" "$2" "$3" "$4" "$WORK/probe1.png" "$what" &&
            ! same_pixels "$5" "$WORK/probe1.png" && sleep 0.2 &&
            probe "$1" "$2" "$3" "$4" "$WORK/probe2.png" "$what" &&
            same_pixels "$WORK/probe1.png" "$WORK/probe2.png"; then
            break
        fi
        fail_if_game_ended "$what"
        fail_if_xvfb_ended "$what"
        sleep 0.05
    done
    came
    cp "$WORK/probe2.png" "$6"
}

# Waits for the game to end, which $1 says why it should; sets GAME_STATUS.
wait_exit() {
    [ -n "$GAME_PID" ] || fail "wait_exit: no game started"
    waiting_for "the game to end $1"
    wait "$GAME_PID"
    GAME_STATUS=$?
    GAME_PID=
    came
}

# Holds Escape until the game ends, then lets it go; sets GAME_STATUS. The
# game asks once a frame whether Escape is down, so a press and release that
# both come within one long frame of a busy machine would go unseen.
quit_with_escape() {
    xdotool keydown Escape
    wait_exit "while Escape is held"
    xdotool keyup Escape
}

# Saves the window's area x y w h (client coordinates) as PNG $5.
shot() {
    import -window "$WID" -crop "$3x$4+$1+$2" +repage "$5"
}
