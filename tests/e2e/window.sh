#!/usr/bin/env bash
# The main window's size and place, and dragging it by its strip. Usage: window.sh PROGRAM [wm]
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

start_x "${2:-}"
new_folder
start_game
wait_main
[ "$(window_count)" -eq 1 ] || fail "$(window_count) windows visible at start, not just the main one"
{ [ "$WX" -eq $(((1280 - 236) / 2)) ] && [ "$WY" -eq $(((1024 - 273) / 2)) ]; } ||
    fail "the main window is at ($WX,$WY), not centred on the 1280 x 1024 screen"

# Where the press goes (relative to the window) and whether a drag of (+100,+80) from there moves
# the window, with real input: the strip's edges are the in-process tests'. A window that sticks to
# the pointer after the release fails the case after.
drags=(
    "60 12 moves"   # the middle of the strip
    "60 30 stays"   # the band below the strip
    "100 20 moves"
)

near() {
    geometry "$WIN"
    [ $((WX - $1)) -ge -1 ] && [ $((WX - $1)) -le 1 ] && [ $((WY - $2)) -ge -1 ] &&
        [ $((WY - $2)) -le 1 ]
}

ex=$WX
ey=$WY
for case in "${drags[@]}"; do
    read -r x y outcome <<<"$case"
    sx=$((ex + x))
    sy=$((ey + y))
    pointer_to "$sx" "$sy"
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        pointer_to $((sx + 10 * step)) $((sy + 8 * step))
    done
    xdotool mouseup 1
    if [ "$outcome" = moves ]; then
        ex=$((ex + 100))
        ey=$((ey + 80))
        wait_for "a drag from ($x,$y) to move the window to ($ex,$ey)" near "$ex" "$ey"
    else
        # Nothing shows that nothing happened: a move played after the drag does, and the
        # program handles the input in order, so by the time the tile has slid any move of the
        # window that the drag made is done.
        one_move "after-drag-$x-$y"
        near "$ex" "$ey" || fail "a drag from ($x,$y) moved the window to ($WX,$WY)"
    fi
done
geometry "$WIN"
if [ "$WW" -ne 236 ] || [ "$WH" -ne 273 ]; then
    fail "dragging resized the window to $WW x $WH"
fi
echo "PASS: 236 x 273, centred; ${#drags[@]} drags of the strip and beside it"
