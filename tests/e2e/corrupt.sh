#!/usr/bin/env bash
# A list.dat that ends inside a record: its message comes before the main window, after which the
# game plays and the table keeps the whole record read. Usage: corrupt.sh PROGRAM
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

start_x
whole=$(record 'Ann' 3 57 3)
new_folder "$whole\\001"
start_game

first_window() {
    local windows
    windows=$(visible_windows)
    [ -n "$windows" ] || return 1
    [ "$(wc -l <<<"$windows")" -eq 1 ] || fail "more than one window at start: $windows"
    BOX=$windows
}
wait_for "the first window" first_window
geometry "$BOX"
[ "$WW" -ne 236 ] || [ "$WH" -ne 273 ] || fail "the main window came before the message"
caption=$(xdotool getwindowname "$BOX")
[ "$caption" = "Tamlo 2.4" ] || fail "the message's caption is \"$caption\", not \"Tamlo 2.4\""

press_key "$BOX" Return
wait_main
[ "$(window_count)" -eq 1 ] || fail "the message is still shown beside the main window"

one_move corrupt
click $((WX + 221)) $((WY + 11))
wait_exit 0
same_bytes "$whole" || fail "Close did not save the one whole record of the cut file"
echo "PASS: message first, then a playable game; Close keeps the whole record"
