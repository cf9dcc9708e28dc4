# The first press of the up arrow spends one unit: the heads-up line turns
# from "Federpower: 1000" to "Federpower: 999"; then Escape ends with 0.
BIN=$1
SRC=$2
source "$SRC/tests/window/lib/common.sh"

start_xvfb
start_game "$SRC/data"
wait_window

shot 0 0 240 32 "$WORK/before.png"
xdotool key Up
wait_change 0 0 240 32 "$WORK/before.png" "$WORK/after.png" "the heads-up line to change after the up arrow"

# References: the background with the line written over it by ImageMagick in
# the same face, at the size that best matches the picture before the press.
font=$(fc-match -f '%{file}' Arial)
convert "$SRC/data/Gfx/background.png" -crop 240x32+0+0 +repage "$WORK/bg.png"
error() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
best=
best_error=2
for size in $(seq 14 28); do
    convert "$WORK/bg.png" -font "$font" -pointsize "$size" -fill white -annotate +20+20 "Federpower: 1000" "$WORK/ref.png"
    e=$(error "$WORK/before.png" "$WORK/ref.png")
    if awk "BEGIN{exit !($e < $best_error)}"; then best=$size; best_error=$e; fi
done
for amount in 1000 999; do
    convert "$WORK/bg.png" -font "$font" -pointsize "$best" -fill white -annotate +20+20 "Federpower: $amount" "$WORK/ref_$amount.png"
done
b1000=$(error "$WORK/before.png" "$WORK/ref_1000.png")
b999=$(error "$WORK/before.png" "$WORK/ref_999.png")
a1000=$(error "$WORK/after.png" "$WORK/ref_1000.png")
a999=$(error "$WORK/after.png" "$WORK/ref_999.png")
echo "size $best: before 1000:$b1000 999:$b999, after 1000:$a1000 999:$a999"
awk "BEGIN{exit !($b1000 < $b999)}" || fail "the picture before the press does not read 1000"
awk "BEGIN{exit !($a999 < $a1000)}" || fail "the picture after the press does not read 999"

quit_with_escape
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS after Escape"
echo PASS
