#!/usr/bin/env bash
# Pictures of the program for people to look at and to set side by side across releases, not a
# test: the main, results, About and name entry windows at scale 1 and 2 with two results, each as
# the whole screen and cut to the window. The board is dealt anew each time; the rest of every
# picture is the same from run to run.
# Usage: screenshot.sh PROGRAM FOLDER
[ $# -eq 2 ] || {
    echo "usage: $0 PROGRAM FOLDER" >&2
    exit 2
}
# The board is read over the accessibility bus to win a game: a session bus of its own.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || exec dbus-run-session -- bash "$0" "$@"
out=$(mkdir -p "$2" && cd "$2" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

# painted_over PICTURE: the window at WX, WY no longer shows what was beneath it.
painted_over() {
    painted && ! same_picture "$E2E_WORK/paint-window.png" "$1"
}

# read_board [OTHER_THAN]: the deal's values in row order, 0 for the empty cell, into BOARD, as a
# reader hears them; fails until it hears all 16 (and, given one, a deal other than OTHER_THAN).
read_board() {
    BOARD=$(/usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" cells 2>/dev/null |
        awk '{ printf "%s ", ($2 == "empty" ? 0 : $2) }')
    [ "$(wc -w <<<"$BOARD")" = 16 ] && [ "$BOARD" != "${1:-}" ]
}

# cursor_shown: in a shot of the name entry window (WX, WY), its empty edit shows the blinking
# cursor, the one dark thing there. The shot stays in name.png.
cursor_shown() {
    shoot "$E2E_WORK/name.png"
    crop "$E2E_WORK/name.png" $((WX + 19 * scale)) $((WY + 27 * scale)) $((184 * scale)) \
        $((17 * scale)) "$E2E_WORK/edit.png"
    [ "$(convert "$E2E_WORK/edit.png" -colorspace Gray -format '%[fx:minima < 0.25]' info:)" = 1 ]
}

# keep NAME: the shot of the window at WX, WY, WW x WH kept as NAME-xSCALE.
keep() {
    shoot "$out/$1-x$scale-screen.png"
    keep_shot "$1"
}

keep_shot() {
    crop "$out/$1-x$scale-screen.png" "$WX" "$WY" "$WW" "$WH" "$out/$1-x$scale.png"
}

start_x
XDG_RUNTIME_DIR="$E2E_WORK/run"
export XDG_RUNTIME_DIR
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-update-activation-environment XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" ||
    fail "the session bus does not take the runtime folder"
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)' ||
    fail "the accessibility registry does not start"
for scale in 1 2; do
    new_folder "$(record 'Ann' 3 57 3)$(record '\321\350\354\340' 4 1234 5678)"
    start_game QT_SCALE_FACTOR=$scale QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    wait_window $((236 * scale)) $((273 * scale))
    main=$WIN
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
        keep "$name"
        if [ "$bx" -gt 0 ]; then
            press_key "$dialog" Return
            wait_for "the $name window to close" no_window $((w * scale)) $((h * scale))
        fi
    done

    # A win opens the name entry window. Half of all deals cannot be solved: New Game until one
    # can.
    wait_for "the reader to find the 16 cells" read_board
    keys=
    for _ in $(seq 10); do
        # shellcheck disable=SC2086
        keys=$(/usr/bin/python3 "$E2E_DIR/solve.py" $BOARD) && break
        keys=
        click $((mx + 118 * scale)) $((my + 42 * scale))
        wait_for "New Game to deal" read_board "$BOARD"
    done
    [ -n "$keys" ] || fail "ten deals in a row could not be solved"
    xdotool windowfocus --sync "$main"
    # shellcheck disable=SC2086
    xdotool key --delay 20 $keys
    wait_window $((222 * scale)) $((61 * scale))
    wait_painted
    xdotool windowfocus --sync "$WIN"
    wait_for "the name's cursor to show" cursor_shown
    cp "$E2E_WORK/name.png" "$out/name-x$scale-screen.png"
    keep_shot name
    stop_game TERM
done
ls "$out"
