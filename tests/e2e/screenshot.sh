#!/usr/bin/env bash
# Pictures of the program for people to look at, not a test: the main, results and About windows at
# scale 1 and 2 with two results, each as the whole screen and cut to the window.
# Usage: screenshot.sh PROGRAM FOLDER
[ $# -eq 2 ] || {
    echo "usage: $0 PROGRAM FOLDER" >&2
    exit 2
}
out=$(mkdir -p "$2" && cd "$2" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

# painted_over PICTURE: the window at WX, WY no longer shows what was beneath it.
painted_over() {
    painted && ! same_picture "$E2E_WORK/paint-window.png" "$1"
}

start_x
for scale in 1 2; do
    new_folder "$(record 'Ann' 3 57 3)$(record '\321\350\354\340' 4 1234 5678)"
    start_game QT_SCALE_FACTOR=$scale
    wait_window $((236 * scale)) $((273 * scale))
    mx=$WX
    my=$WY
    # The button's x in the strip, and the window it opens.
    for view in "main 0 236 273" "results 158 260 233" "about 179 298 219"; do
        read -r name bx w h <<<"$view"
        if [ "$bx" -gt 0 ]; then
            shoot "$E2E_WORK/under.png"
            click $((mx + bx * scale)) $((my + 11 * scale))
            wait_window $((w * scale)) $((h * scale))
            crop "$E2E_WORK/under.png" "$WX" "$WY" "$WW" "$WH" "$E2E_WORK/under-window.png"
            wait_for "the $name window to be painted" painted_over "$E2E_WORK/under-window.png"
        else
            wait_painted
        fi
        dialog=$WIN
        shoot "$out/$name-x$scale-screen.png"
        crop "$out/$name-x$scale-screen.png" "$WX" "$WY" "$WW" "$WH" "$out/$name-x$scale.png"
        if [ "$bx" -gt 0 ]; then
            press_key "$dialog" Return
            wait_for "the $name window to close" no_window $((w * scale)) $((h * scale))
        fi
    done
    stop_game TERM
done
ls "$out"
