#!/usr/bin/env bash
# A whole game with the keyboard alone, real keys only (xdotool), never the pointer: Tab to New
# Game and Space deal; the arrows solve the board; the name is typed and Return confirms it;
# Return closes the results; Tab to Close and Space save the table and end the program. The board
# is read over the accessibility bus to find the keys, and nothing is pressed there.
# Usage: keyboard.sh PROGRAM, inside a D-Bus session of its own (as CTest runs it).
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

# The deal's values in row order, 0 for the empty cell.
board_values() {
    /usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" cells 2>/dev/null |
        awk '{ printf "%s ", ($2 == "empty" ? 0 : $2) }'
}

cells_read() {
    [ "$(wc -w <<<"$(board_values)")" = 16 ]
}

# The values change from those given once the deal is drawn.
dealt_anew() {
    local now
    now=$(board_values)
    [ "$(wc -w <<<"$now")" = 16 ] && [ "$now" != "$1" ]
}

start_x wm
new_folder
start_read_game
main=$WIN
xdotool windowactivate --sync "$main"
wait_for "the reader to find the 16 cells" cells_read

# The window opens at the board; New Game is the second stop after it. Half of all deals cannot
# be solved: New Game again until one can.
keys=
for _ in $(seq 10); do
    before=$(board_values)
    xdotool key Tab Tab space
    wait_for "New Game to deal" dealt_anew "$before"
    # shellcheck disable=SC2046
    if keys=$(/usr/bin/python3 "$E2E_DIR/solve.py" $(board_values)); then
        break
    fi
    keys=
    # New Game takes the player to the board: from there, Tab Tab is New Game again.
done
[ -n "$keys" ] || fail "ten deals in a row could not be solved"
moves=$(wc -l <<<"$keys")
# shellcheck disable=SC2086
xdotool key --delay 20 $keys
wait_window 222 61
xdotool type --delay 20 "Keys"
xdotool key Return
wait_for "the name dialog to close" no_window 222 61
wait_window 260 233
xdotool key Return
wait_for "the results window to close" no_window 260 233
# After a win New Game has the focus; Close is the fifth stop after it.
[ ! -s "$GAME_DIR/list.dat" ] || fail "list.dat was written before Close"
xdotool key Tab Tab Tab Tab Tab space
wait_exit 0

# The saved table: the one result, named as typed, with the moves counted as clicks.
[ "$(stat -L -c %s "$GAME_DIR/list.dat")" -ge 24 ] || fail "list.dat holds no result"
read -r length name clicks seconds < <(/usr/bin/python3 -c '
import struct, sys
record = open(sys.argv[1], "rb").read(24)
length = record[0]
print(length, record[1:1 + length].decode("cp1251"), *struct.unpack("<ii", record[16:24]))
' "$GAME_DIR/list.dat")
[ "$length $name" = "4 Keys" ] || fail "the first result is named \"$name\" ($length bytes)"
[ "$clicks" = "$moves" ] || fail "the result counts $clicks clicks for $moves moves"
[ "$seconds" -ge 0 ] || fail "the result counts $seconds seconds"
echo "PASS: a game from New Game to the saved table with keys alone ($moves moves, $seconds s)"
