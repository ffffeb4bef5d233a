#!/usr/bin/env bash
# What a blind player hears from the real Orca, the program driven by real keys only (xdotool; no
# pointer, no AT-SPI action). Accessibility is switched on as a desktop does: Orca turns on the
# switch of the accessibility bus launcher when it starts; nothing is set for the program.
# What Orca says is checked for its meaning, in the wording every Orca from 43 to 51 shares
# (orcalib.sh): names, values, places and roles, not one release's phrasing.
# Usage: orca.sh PROGRAM [CHECK...]
#   With no CHECK, the checks in ORCA_CHECKS run; naming checks runs those alone.
#   ORCA_SPEECH=FILE keeps the keys and what Orca said after each in FILE, check by check.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"
# shellcheck source=tests/e2e/orcalib.sh
source "$(dirname "$0")/orcalib.sh"
orca_session "$0" "$@"
shift

# What the program meets today, in the order they run.
ORCA_CHECKS=(late opens whereami tab move counters newgame about win name table told results)
# (A set-group-id program reads the shared table, which a player cannot fill with better ones.)
[ -n "${E2E_SETGID:-}" ] || ORCA_CHECKS+=(unranked)

MAIN_NAME="Tamlo 2.4"
# The window, named by its title (Orca 51 leaves out the role of a frame).
MAIN_HEARD="(^| )$(lit "$MAIN_NAME")( frame)?( |$)"
# The results window, named by its title (Orca 51 does not say the role of a dialog that
# follows another).
BEST_HEARD="(^| )$(lit "The Best!!!")( dialog)?( |$)"
# A fresh deal's entry also names where the empty cell is.
FRESH=", new board, the empty cell at row [1-4], column [1-4]"
CELL="(empty|([1-9]|1[0-5])( at home)?)($FRESH)? button"
# The main window's tab stops in their order, as Orca names each as it takes the focus: the
# board at any of its cells, the counters with their values, the buttons.
MAIN_STOPS=("(^| )$CELL" "(^| )Clicks [0-9]+" "(^| )New Game button" "(^| )Seconds [0-9]+"
    "(^| )$(lit "Best Results!!!") button" "(^| )About button" "(^| )Hide button"
    "(^| )Close button")
CLICKS=1 NEW_GAME=2 SECONDS_STOP=3 BEST=4 ABOUT=5

# A game on the screen, its main window holding the keyboard as after a click on its task bar
# entry; list.dat holds the bytes given (printf escapes), or is absent.
game_up() {
    new_folder "$@"
    start_game
    wait_until "$ORCA_GUARD" "a visible 236 x 273 window" find_window 236 273
    MAIN=$WIN
    wait_until "$ORCA_GUARD" "the main window to be painted" painted
    xdotool windowactivate --sync "$MAIN"
    MOVES=0
}

game_down() {
    stop_game TERM
}

# The cells as the accessibility tree has them, "position|name" a line (reading only).
board() {
    /usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" cells |
        sed -E 's/^([0-9]+) (.*) (row [0-9].*|-)$/\1|\2/'
}

# The deal's values in row order, 0 for the empty cell.
board_values() {
    board | awk -F'|' '{ split($2, w, " "); printf "%s ", (w[1] == "empty" ? 0 : w[1]) }'
}

# near_win: the game played with real arrow keys to one key from solved, which is left in
# LAST_KEY; the win's clicks will be WIN_CLICKS. Half of all deals cannot be solved: New Game
# deals again until one can, as a player does.
near_win() {
    local keys
    for _ in $(seq 10); do
        # shellcheck disable=SC2046
        if keys=$(/usr/bin/python3 "$E2E_DIR/solve.py" $(board_values)); then
            [ -n "$keys" ] || fail "the deal is already solved"
            LAST_KEY=$(tail -n 1 <<<"$keys")
            WIN_CLICKS=$((MOVES + $(wc -l <<<"$keys")))
            keys=$(head -n -1 <<<"$keys")
            # As a player types, slowly enough for Orca to say each move before the next.
            if [ -n "$keys" ]; then
                orca_note "$(wc -l <<<"$keys") arrow keys"
                # shellcheck disable=SC2086
                xdotool key --delay 150 $keys
            fi
            return 0
        fi
        tab_to "$NEW_GAME"
        orca_key space
        wait_heard "new board, the empty cell at row"
        MOVES=0
    done
    fail "ten deals in a row could not be solved"
}

# won: the game is won with the last key, once; WIN_FROM marks what was said before it.
won() {
    [ -z "$WON" ] || return 0
    near_win
    orca_key "$LAST_KEY"
    WIN_FROM=$ORCA_FROM
    WON=1
}
WON=
WIN_FROM=

# said_once_since FROM TEXT...: from the win's mark FROM on, each TEXT was said once.
said_once_since() {
    local from=$1 text count
    shift
    ORCA_FROM=$from
    for text in "$@"; do
        count=$(times_heard "$text")
        [ "$count" = 1 ] || fail "from the win on, /$text/ was said $count times: $(heard)"
    done
}

# focused_stop: sets AT to the main window's stop that has the keyboard focus, as the
# accessibility tree tells (reading only); fails while none has it.
focused_stop() {
    local named i
    # "NAME button" for a button, "NAME" for a label: as Orca names the control.
    named=$(/usr/bin/python3 - "$GAME_PID" <<'EOF'
import sys
import pyatspi

def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)

for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.get_process_id() == int(sys.argv[1]):
        for node in walk(app):
            role = node.getRole()
            if node.getState().contains(pyatspi.STATE_FOCUSED) and role in (
                    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL):
                print(node.name + (" button" if role == pyatspi.ROLE_PUSH_BUTTON else ""))
EOF
    ) || return 1
    [ "$(wc -l <<<"$named")" = 1 ] || return 1
    named=$(in_one_wording <<<"$named")
    for i in "${!MAIN_STOPS[@]}"; do
        if grep -iE -- "${MAIN_STOPS[$i]}" <<<"$named" >/dev/null; then
            AT=$i
            return 0
        fi
    done
    return 1
}

# tab_to STOP: from the stop that has the focus, Tab, stop by stop, each named by Orca before the
# next Tab, up to that one. (Not "where am I" to find the focus: when Orca answers late, Qt 6.4
# hands the program a key that Orca takes, and an Enter presses the focused control.)
tab_to() {
    wait_until "$ORCA_GUARD" "a control of the main window to have the focus" focused_stop
    while [ "$AT" != "$1" ]; do
        AT=$(((AT + 1) % ${#MAIN_STOPS[@]}))
        orca_key Tab
        wait_heard "${MAIN_STOPS[$AT]}"
    done
}

# open_by_key STOP HEARD: Return at the main window's STOP opens a window that Orca names by HEARD.
# An opening that Orca took only after the window was up (orca_took_late) tells nothing of what
# the program gives Orca: that window is closed with Return and opened again, once Orca has let go
# of what it kept of it. (On a loaded machine that happens often, several times in a row.)
open_by_key() {
    local try=1 deadline=$((SECONDS + ORCA_GUARD))
    while :; do
        orca_key Return
        wait_heard "$2"
        orca_took_late || return 0
        echo "note: Orca took the key after the window it opened (try $try)"
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "Orca took the key after the window it opened for $ORCA_GUARD s, $try times"
        orca_key Return
        wait_heard "$MAIN_HEARD"
        wait_until "$ORCA_GUARD" "the focus back at the main window's stop $1" at_stop "$1"
        orca_forgets
        try=$((try + 1))
    done
}

# at_stop STOP: the main window's control STOP has the focus, as the accessibility tree tells.
at_stop() {
    focused_stop && [ "$AT" = "$1" ]
}

# A game started before Orca: once Orca has turned the desktop's switch on, the game joins the
# accessibility bus and Orca reads its window.
check_late() {
    game_up
    orca_start
    wait_heard "$MAIN_HEARD"
}

# Orca's "where am I" (KP_Enter in the desktop layout) names what has the focus as the window
# opens: the board's first tile, with where it is and where the empty cell is.
check_whereami() {
    orca_key KP_Enter
    wait_heard "(^| )([1-9]|1[0-5])( at home)?$FRESH button row 1, column [12]( |$)"
}

# A game started while Orca runs is read when its window opens. (Orca takes a window's activation
# right after a key it consumed, such as "where am I", for the side effect of a key grab, and says
# nothing: this runs before any.)
check_opens() {
    game_down
    orca_mark
    game_up
    wait_heard "$MAIN_HEARD"
}

# Tab goes round the main window's controls, each named once with its role (the counters with
# their values), the board as one stop entered at its first tile; Shift+Tab goes back.
check_tab() {
    local stop name
    local names=("" "Clicks" "New Game" "Seconds" "Best Results!!!" "About" "Hide" "Close")
    tab_to "$CLICKS"
    orca_heard "(^| )Clicks 0( |$)" || fail "the clicks were not read as 0: $(heard)"
    for stop in 2 3 4 5 6 7; do
        orca_key Tab
        wait_heard "${MAIN_STOPS[$stop]}"
        name=${names[$stop]}
        [ "$(times_heard "$(lit "$name")")" = 1 ] || fail "Orca did not name \"$name\" once: $(heard)"
        ! orca_heard "colon|:-\\(" || fail "Orca read the hint's punctuation: $(heard)"
        [ "$stop" != "$SECONDS_STOP" ] || orca_heard "(^| )Seconds 0( |$)" ||
            fail "the seconds were not read as 0: $(heard)"
    done
    orca_key Tab
    wait_heard "(^| )([1-9]|1[0-5])( at home)?$FRESH button row 1, column [12]( |$)"
    orca_key shift+Tab
    wait_heard "${MAIN_STOPS[7]}"
}

# arrow_move: a real arrow key slides the tile beside the empty cell in its row into it; sets
# MOVED to that tile's number, MOVED_TO to where it goes, and counts the move in MOVES.
arrow_move() {
    local cells empty key at
    cells=$(board) || fail "the board cannot be read"
    empty=$(awk -F'|' '$2 == "empty" { print $1 }' <<<"$cells")
    if [ $(((empty - 1) % 4)) -lt 3 ]; then
        key=Left at=$((empty + 1))
    else
        key=Right at=$((empty - 1))
    fi
    MOVED=$(awk -F'|' -v p="$at" '$1 == p { split($2, w, " "); print w[1] }' <<<"$cells")
    MOVED_ROW=$(((empty - 1) / 4 + 1))
    MOVED_TO="row $MOVED_ROW, column $(((empty - 1) % 4 + 1))"
    orca_key "$key"
    MOVES=$((MOVES + 1))
}
MOVES=0

# An arrow key that moves a tile is spoken: the tile that moved, where it went, whether it is home
# there; and Orca's review of the screen reads the board as it is now.
check_move() {
    local i line
    for i in 1 2; do
        arrow_move
        wait_heard "(^| )$MOVED( at home)? button $MOVED_TO( |$)"
    done
    # Flat review's current line (KP_8 of the desktop layout, typed as the keypad's KP_Up so that
    # NumLock stays off): the row that the tile moved into, its cells named as the accessibility
    # tree names them now.
    line=$(board | awk -F'|' -v r="$MOVED_ROW" 'int(($1 - 1) / 4) + 1 == r { print $2 }' |
        paste -sd ' ' -)
    orca_key KP_Up
    wait_heard "(^| )$(lit "$line")( |$)"
}

# The counters are read with their values as they take the focus, and again on "where am I".
check_counters() {
    local shown
    if [ "$MOVES" = 0 ]; then
        arrow_move
        wait_heard "$MOVED_TO"
    fi
    tab_to "$CLICKS"
    orca_heard "(^| )Clicks $MOVES( |$)" || fail "the clicks were not read as $MOVES: $(heard)"
    orca_key KP_Enter
    wait_heard "(^| )Clicks $MOVES( |$)"
    tab_to "$SECONDS_STOP"
    # What the counter shows now, or a second before, when Orca read it.
    shown=$(/usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" text Seconds) ||
        fail "the seconds cannot be read"
    orca_heard "(^| )Seconds ($shown|$((shown - 1)))( |$)" ||
        fail "the seconds, $shown, were not read: $(heard)"
}

# New Game, pressed from the keyboard, is spoken when it deals: the focus goes to the new board,
# which says its first tile and where its empty cell is; the counters are back to 0.
check_newgame() {
    tab_to "$NEW_GAME"
    orca_key space
    wait_heard "(^| )([1-9]|1[0-5])( at home)?$FRESH button row 1, column [12]( |$)"
    MOVES=0
    tab_to "$CLICKS"
    orca_heard "(^| )Clicks 0( |$)" || fail "the clicks were not read as 0: $(heard)"
}

# About, opened from the keyboard, is spoken as a dialog with its texts, each once, at its
# focused OK button; Tab reaches the logo, named by what it does, and the e-mail line; Escape does nothing; Return closes
# it from the logo.
check_about() {
    local text count
    tab_to "$ABOUT"
    open_by_key "$ABOUT" "(^| )$(lit "About") dialog"
    wait_heard "(^| )OK button"
    for text in "About dialog" "Zembrolt (пятнашки), Version 2.6" "Автор: " \
        "Tamlo это обыкновенные пятнашки но с более красивым интэрфейсом"; do
        count=$(times_heard "$(lit "$text")")
        [ "$count" = 1 ] || fail "About opened with \"$text\" read $count times: $(heard)"
    done
    orca_key Tab
    wait_heard "(^| )Write to the author button"
    orca_key Tab
    wait_heard "(^| )E-Mail:( [^ ]+)? link"
    orca_key Escape
    # Still in About, at the link: Shift+Tab goes back to the logo. (Orca 51's "where am I" says
    # nothing at a link that has no hyperlink of AT-SPI, which Qt gives none.)
    orca_key shift+Tab
    wait_heard "(^| )Write to the author button"
    orca_key Return
    wait_heard "$MAIN_HEARD"
    wait_heard "${MAIN_STOPS[$ABOUT]}"
}

# at_first_row: the results table's focused cell, where Orca reads from, is in its first row.
at_first_row() {
    local at
    at=$(/usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" current) ||
        fail "the results table has no focused cell"
    [ "${at%% *}" = 0 ] || fail "the results table is read from row $((${at%% *} + 1)), not 1"
}

# The results window, opened from the keyboard, is a dialog named by its title, said to be a
# table, read from its first row (after a win, the result there), a row with no result read as
# empty; Return closes it. Opened again
# after a visit that went down the table, it starts at the first row again.
check_results() {
    local visit
    tab_to "$BEST"
    for visit in 1 2; do
        # (Opened again within two seconds, Orca 48 would say only what it found in the window
        # the time before.)
        [ "$visit" = 1 ] || orca_forgets
        open_by_key "$BEST" "$BEST_HEARD"
        wait_heard "(^| )table( |$)"
        at_first_row
        [ -z "$TABLED" ] || wait_heard "$TABLED_ROW"
        if [ "$visit" = 1 ]; then
            # Down to a row with no result, which says so.
            orca_key Down Down
            wait_heard "(^| )3, empty( |$)"
        fi
        orca_key Return
        wait_heard "${MAIN_STOPS[$BEST]}"
    done
}

# A win is spoken with the name dialog that opens on it: the result, its clicks counted.
check_win() {
    won
    wait_heard "(^| )Solved in $WIN_CLICKS clicks? and [0-9]+ seconds?( |$)"
}

# The name dialog's edit is read, named by its label, when the dialog opens after a win; a name
# typed, Return confirms it.
check_name() {
    [ -z "$NAMED" ] || return 0
    won
    wait_heard "(^| )$(lit "Введите имя:") (text|entry)( |$)"
    # In Russian, where Orca picks the voice by the language; the main window in English.
    if [ -n "$ORCA_SWITCHES" ]; then
        [ "$(language_of "Введите имя:")" = ru ] ||
            fail "the name dialog is read in \"$(language_of "Введите имя:")\", not in Russian"
        [ "$(language_of "$MAIN_NAME")" = en ] ||
            fail "the main window is read in \"$(language_of "$MAIN_NAME")\", not in English"
    fi
    orca_note "typed: Orca"
    xdotool type --delay 20 "Orca"
    orca_key Return
    NAMED=1
}
NAMED=

# After the name, the results window opens as a dialog named by its title, said to be a table,
# on the new result's row, which is read: the name typed first. Return closes it.
check_table() {
    [ -z "$TABLED" ] || return 0
    check_name
    # The row, its rank first, each number with what it counts.
    TABLED_ROW="(^| )1, Orca $WIN_CLICKS clicks? [0-9]+ seconds?( |$)"
    wait_heard "$BEST_HEARD"
    wait_heard "(^| )table( |$)"
    wait_heard "$TABLED_ROW"
    at_first_row
    orca_key Return
    wait_heard "$MAIN_HEARD"
    TABLED=1
}
TABLED=

# After a win the focus waits on New Game, which tells the result whenever it is focused, until
# it deals. From the win to New Game, the name's edit, the results window and New Game are each
# said once.
check_told() {
    local result from
    check_table
    result="(^| )Solved in $WIN_CLICKS clicks? and [0-9]+ seconds?( |$)"
    wait_heard "${MAIN_STOPS[$NEW_GAME]}"
    wait_heard "$result"
    said_once_since "$WIN_FROM" "(^| )$(lit "Введите имя:") (text|entry)( |$)" "$BEST_HEARD" \
        "${MAIN_STOPS[$NEW_GAME]}"
    tab_to "$SECONDS_STOP"
    tab_to "$NEW_GAME"
    wait_heard "$result"
    orca_key space
    wait_heard "new board, the empty cell at row"
    MOVES=0
    # Back at New Game, and on to the next stop, by when all that New Game says is said; again
    # until it says no result (Orca 48 says what it found for a control for up to 2 s after).
    tab_to "$NEW_GAME"
    local deadline=$((SECONDS + ORCA_GUARD))
    while :; do
        from=$ORCA_FROM
        orca_key Tab
        wait_heard "${MAIN_STOPS[$SECONDS_STOP]}"
        all_spoken | tail -n +$((from + 1)) | in_one_wording | grep -iE -- "$result" >/dev/null ||
            break
        [ "$SECONDS" -lt "$deadline" ] || fail "New Game still told the result after the next deal"
        orca_key shift+Tab
        wait_heard "${MAIN_STOPS[$NEW_GAME]}"
    done
}

# A win that the table, full of better ones, does not take opens no name dialog: the results
# window says it as it opens, and that it is not among the nine best; closed, New Game tells the
# result. Each is said once, from the win to New Game.
check_unranked() {
    local table="" i from
    for i in $(seq 9); do
        table+=$(record "Best$i" 5 1 0)
    done
    game_down
    orca_mark
    game_up "$table"
    wait_heard "$MAIN_HEARD"
    near_win
    orca_key "$LAST_KEY"
    from=$ORCA_FROM
    wait_heard "$BEST_HEARD"
    wait_heard "(^| )Solved in $WIN_CLICKS clicks? and [0-9]+ seconds?, not among the nine best"
    wait_heard "(^| )table( |$)"
    ! orca_heard "$(lit "Введите имя:")" || fail "a win not in the table asked for a name: $(heard)"
    orca_key Return
    wait_heard "$MAIN_HEARD"
    wait_heard "${MAIN_STOPS[$NEW_GAME]}"
    wait_heard "(^| )Solved in $WIN_CLICKS clicks? and [0-9]+ seconds?( |$)"
    said_once_since "$from" "$BEST_HEARD" "not among the nine best" "${MAIN_STOPS[$NEW_GAME]}"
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
[ -z "${ORCA_SPEECH:-}" ] || : >"$ORCA_SPEECH"
passed=()
for check in "${checks[@]}"; do
    declare -F "check_$check" >/dev/null || fail "no check named $check"
    [[ " ${passed[*]} " != *" $check "* ]] || continue
    keep_speech
    [ -z "${ORCA_SPEECH:-}" ] || echo "== $check" >>"$ORCA_SPEECH"
    "check_$check"
    passed+=("$check")
    echo "passed: $check"
done
echo "PASS: ${passed[*]}"
