#!/usr/bin/env bash
# A whole game with the keyboard alone, real keys only (xdotool), never the pointer: Tab to New
# Game and Space deal; the arrows solve the board; the name is typed and Return confirms it;
# Return closes the results; Tab to Close and Space save the table and end the program. The board
# is read over the accessibility bus to find the keys, and nothing is pressed there. Under a window
# manager Hide and a restore come first; with "bare", no window manager (a kiosk), the keyboard
# must come back to the main window each time a window over it closes.
# Usage: keyboard.sh PROGRAM [bare], inside a D-Bus session of its own (as CTest runs it).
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

# focused NAME: the main window's control named NAME (a pattern) has the focus.
focused() {
    local controls
    controls=$(/usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" controls "Tamlo 2.4" 2>/dev/null)
    grep -q "^[^|]*|$1|.*focused" <<<"$controls"
}

# board_focused: a cell of the board has the focus.
board_focused() {
    focused '\(empty\|[0-9]\+\( at home\)\?\)\(, new board, [^|]*\)\?'
}

# nothing_focused: the program has seen its windows lose the keyboard (a while after the window
# system took it away): none of its controls has the focus, shown or not.
nothing_focused() {
    /usr/bin/python3 -c '
import sys, pyatspi
def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED) or any(
        focused(child) for child in node if child is not None)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.get_process_id() == int(sys.argv[1]):
        sys.exit(1 if focused(app) else 0)
sys.exit(1)' "$GAME_PID" 2>/dev/null
}

# keys_at_main: the X input focus is on the main window, where the keys go.
keys_at_main() {
    [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$main" ]
}

bare=${2:-}
if [ "$bare" = bare ]; then
    start_x
else
    start_x wm
fi
new_folder
start_read_game
main=$WIN
if [ -n "$bare" ]; then
    xdotool windowfocus --sync "$main"
else
    xdotool windowactivate --sync "$main"
fi
# The pointer off the windows: with the X focus on the root window the keys would go to the
# window under it.
pointer_to 1 1
wait_for "the reader to find the 16 cells" cells_read

if [ -z "$bare" ]; then
    # Hide from the keys; restored, the player goes on from Hide.
    xdotool key shift+Tab shift+Tab
    wait_for "Shift+Tab twice to reach Hide" focused Hide
    xdotool key space
    wait_for "Hide to minimise the main window" no_window 236 273
    # As a player comes back: after the program has seen its window lose the keyboard.
    wait_for "the program to see its window lose the keyboard" nothing_focused
    xdotool windowactivate --sync "$main"
    wait_main
    wait_for "the focus to come back to Hide" focused Hide
    xdotool key Tab Tab
else
    # About opened and closed from the keys gives the keyboard back to the main window.
    xdotool key shift+Tab shift+Tab shift+Tab Return
    wait_window 298 219
    xdotool key Return
    wait_for "the About window to close" no_window 298 219
    wait_for "the keyboard to come back to the main window" keys_at_main
    xdotool key Tab Tab Tab
fi
wait_for "the focus to be back at the board" board_focused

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
[ -z "$bare" ] || wait_for "the keyboard to come back after the results" keys_at_main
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
