#!/usr/bin/env bash
# What a blind player hears from the real Orca, the program driven by real keys only (xdotool; no
# pointer, no AT-SPI action). Accessibility is switched on as a desktop does: Orca turns on the
# switch of the accessibility bus launcher when it starts; nothing is set for the program.
# Usage: orca.sh PROGRAM [CHECK...]
#   With no CHECK, the checks in ORCA_CHECKS run; naming checks runs those alone.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"
# shellcheck source=tests/e2e/orcalib.sh
source "$(dirname "$0")/orcalib.sh"
orca_session "$0" "$@"
shift

# What the program meets today, in the order they run.
ORCA_CHECKS=(late opens whereami tab move counters newgame about win name table results)

MAIN_NAME="Tamlo 2.4"

# A game on the screen, its main window holding the keyboard as after a click on its task bar
# entry.
game_up() {
    new_folder
    start_game
    wait_main
    MAIN=$WIN
    wait_painted
    xdotool windowactivate --sync "$MAIN"
}

game_down() {
    stop_game TERM
}

# The cells as the accessibility tree has them, "position name" a line (reading only).
board() {
    /usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" cells | awk '{ print $1, $2 }'
}

# The deal's values in row order, 0 for the empty cell.
board_values() {
    board | awk '{ printf "%s ", ($2 == "empty" ? 0 : $2) }'
}

# near_win: the game played with real arrow keys to one key from solved, which is left in
# LAST_KEY. Half of all deals cannot be solved: the game is started again until one can.
near_win() {
    local keys
    for _ in $(seq 10); do
        # shellcheck disable=SC2046
        if keys=$(/usr/bin/python3 "$E2E_DIR/solve.py" $(board_values)); then
            [ -n "$keys" ] || fail "the deal is already solved"
            LAST_KEY=$(tail -n 1 <<<"$keys")
            keys=$(head -n -1 <<<"$keys")
            # As a player types, slowly enough for Orca to say each move before the next.
            # shellcheck disable=SC2086
            [ -z "$keys" ] || xdotool key --delay 150 $keys
            return 0
        fi
        game_down
        game_up
    done
    fail "ten deals in a row could not be solved"
}

# won: the game is won with the last key, once.
won() {
    [ -z "$WON" ] || return 0
    near_win
    orca_key "$LAST_KEY"
    WON=1
}
WON=

# tab_to NAME: Tab until Orca names that control, at most ten times.
tab_to() {
    local i
    for i in $(seq 10); do
        orca_key Tab
        if wait_quietly 2 "$1"; then
            return 0
        fi
    done
    fail "ten Tabs did not bring Orca to say \"$1\""
}

# wait_quietly SECONDS PHRASE: like wait_spoken, but only answers.
wait_quietly() {
    local deadline=$((SECONDS + $1))
    until orca_said "$2"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# A game started before Orca: once Orca has turned the desktop's switch on, the game joins the
# accessibility bus and Orca reads its window.
check_late() {
    game_up
    orca_start
    wait_spoken 10 "$MAIN_NAME frame"
}

# Orca's "where am I" (KP_Enter in the desktop layout) names what has the focus as the window
# opens: the board's first tile, with where it is and where the empty cell is.
check_whereami() {
    orca_key KP_Enter
    wait_spoken 5 "push button row 1, column"
    wait_spoken 5 "the empty cell at row"
}

# A game started while Orca runs is read when its window opens. (Orca takes a window's activation
# right after a key it consumed, such as "where am I", for the side effect of a key grab, and says
# nothing: this runs before any.)
check_opens() {
    game_down
    orca_mark
    game_up
    wait_spoken 10 "$MAIN_NAME frame"
}

# Tab goes round the main window's controls, each named once with its role, the board as one
# stop entered at its first tile; Shift+Tab goes back.
check_tab() {
    local name
    tab_to "Clicks 0 label"
    for name in "New Game" "Seconds" "Best Results!!!" "About" "Hide" "Close :-("; do
        orca_key Tab
        if [ "$name" = Seconds ]; then
            wait_spoken 5 "Seconds 0 label"
        else
            wait_spoken 5 "$name push button"
            ! spoken | grep -qF "$name $name" || fail "Orca named \"$name\" twice: $(spoken)"
        fi
    done
    orca_key Tab
    wait_spoken 5 "row 1, column"
    spoken | grep -qE '^([1-9]|1[0-5])( at home)? push button' ||
        fail "Tab from Close did not come to the board's first tile: $(spoken | tr '\n' '|')"
    wait_spoken 5 "new board, the empty cell at row"
    orca_key shift+Tab
    wait_spoken 5 "Close :-( push button"
}

# arrow_move: a real arrow key slides the tile beside the empty cell in its row into it; sets
# MOVED to that tile's number and counts the move in MOVES.
arrow_move() {
    local cells empty key at
    cells=$(board) || fail "the board cannot be read"
    empty=$(awk '$2 == "empty" { print $1 }' <<<"$cells")
    if [ $(((empty - 1) % 4)) -lt 3 ]; then
        key=Left at=$((empty + 1))
    else
        key=Right at=$((empty - 1))
    fi
    MOVED=$(awk -v p="$at" '$1 == p { print $2 }' <<<"$cells")
    MOVED_TO="row $(((empty - 1) / 4 + 1)), column $(((empty - 1) % 4 + 1))"
    orca_key "$key"
    MOVES=$((MOVES + 1))
}
MOVES=0

# An arrow key that moves a tile is spoken: the tile that moved, where it went, whether it is home
# there; and Orca's review of the screen reads the board as it is now.
check_move() {
    local i
    for i in 1 2; do
        arrow_move
        wait_spoken 5 "$MOVED_TO"
        spoken | grep -qE "^$MOVED( at home)? push button" ||
            fail "Orca did not name tile $MOVED as it moved: $(spoken | tr '\n' '|')"
    done
    # Flat review's current line: the board's row that the tile moved into.
    orca_key KP_8
    wait_spoken 5 "$MOVED" -w
    orca_key KP_Add
}

# The counters are read with their values as they take the focus, and again on "where am I".
check_counters() {
    [ "$MOVES" -gt 0 ] || arrow_move
    tab_to "Clicks $MOVES label"
    orca_key KP_Enter
    wait_spoken 5 "Clicks $MOVES"
    orca_key Tab Tab
    wait_spoken 5 "Seconds"
    spoken | grep -qE '^Seconds [0-9]+ label' || fail "the seconds read: $(spoken | tr '\n' '|')"
}

# New Game, pressed from the keyboard, is spoken when it deals: the focus goes to the new board,
# which says where its empty cell is; the counters are back to 0.
check_newgame() {
    tab_to "New Game push button"
    orca_key space
    wait_spoken 5 "new board, the empty cell at row"
    MOVES=0
    tab_to "Clicks 0 label"
}

# About, opened from the keyboard, is spoken as a dialog with its texts, at its focused OK button;
# Tab reaches the logo and the e-mail line; Escape does nothing; Return closes it.
check_about() {
    local text
    tab_to "About push button"
    orca_key Return
    wait_spoken 5 "OK push button"
    for text in "About dialog" "Zembrolt (пятнашки), Version 2.6" "Автор: " \
        "Tamlo это обыкновенные пятнашки но с более красивым интэрфейсом"; do
        orca_said "$text" || fail "About opened without \"$text\": $(spoken | tr '\n' '|')"
    done
    orca_key Tab
    wait_spoken 5 "E-Mail: "
    orca_said "push button" || fail "the logo is not a button: $(spoken | tr '\n' '|')"
    orca_key Tab
    wait_spoken 5 "link"
    orca_key Escape
    orca_key KP_Enter
    wait_spoken 5 "link" # still in About
    orca_key Return
    wait_spoken 5 "$MAIN_NAME frame"
    wait_spoken 5 "About push button"
}

# The results window, opened from the keyboard, is a dialog named by its title, read as a table
# from its first row; Return closes it. Opened again after a visit that went down the table, it
# starts at the first row again.
check_results() {
    local visit
    tab_to "Best Results!!! push button"
    for visit in 1 2; do
        orca_key Return
        wait_spoken 5 "The Best!!! dialog"
        wait_spoken 5 "table with 9 rows 3 columns"
        orca_key KP_Enter
        wait_spoken 5 "row 1 of 9"
        [ "$visit" = 2 ] || orca_key Down Down
        orca_key Return
        wait_spoken 5 "Best Results!!! push button"
    done
}

# A win is spoken with the name dialog that opens on it: the result, with the edit.
check_win() {
    won
    wait_spoken 5 "Solved in "
    spoken | grep -qE '^Solved in [0-9]+ clicks? and [0-9]+ seconds?' ||
        fail "the result was not told: $(spoken | tr '\n' '|')"
}

# The name dialog's edit is read, named by its label, when the dialog opens after a win; a name
# typed, Return confirms it.
check_name() {
    [ -z "$NAMED" ] || return 0
    won
    wait_spoken 5 "Введите имя: text"
    xdotool type --delay 20 "Orca"
    orca_key Return
    NAMED=1
}
NAMED=

# After the name, the results window opens as a dialog named by its title, on the new result's
# row, which is read: the name typed first. Return closes it.
check_table() {
    check_name
    wait_spoken 5 "The Best!!! dialog"
    wait_spoken 5 "table with 9 rows 3 columns"
    wait_spoken 5 "Orca" -w
    orca_key KP_Enter
    wait_spoken 5 "row 1 of 9"
    orca_key Return
    wait_spoken 5 "$MAIN_NAME"
}

start_x wm
# The accessibility bus launcher runs before anything, with the switch off, as on a desktop.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled >/dev/null ||
    fail "the accessibility bus launcher does not answer"

if [ $# -gt 0 ]; then
    checks=("$@")
else
    checks=("${ORCA_CHECKS[@]}")
fi
# Every check after the first needs Orca and a game; the first of a run starts them.
[ "${checks[0]}" = late ] || checks=(late "${checks[@]}")
passed=()
for check in "${checks[@]}"; do
    declare -F "check_$check" >/dev/null || fail "no check named $check"
    [[ " ${passed[*]} " != *" $check "* ]] || continue
    "check_$check"
    passed+=("$check")
    echo "passed: $check"
done
echo "PASS: ${passed[*]}"
