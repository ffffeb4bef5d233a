#!/usr/bin/env bash
# The real program read and pressed from outside as a screen reader does, over the accessibility
# bus: the cells found by role and name, a movable tile pressed, then one moved by an arrow key,
# the counter's new value and the moved tiles' cells read back, and the results table's header;
# the windows' roles and states, no object that says and does nothing, and where the results
# window's current cell is each time it opens and its cells once it has closed; the roles, names and
# states of the main window's and About's controls, and the language of their texts.
# Usage: atspi.sh PROGRAM, inside a D-Bus session of its own (as CTest runs it), which ends with it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

reader() {
    /usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" "$@"
}

# The cells as the reader sees them, into CELLS (lines "position name description").
read_cells() {
    CELLS=$(reader cells 2>/dev/null)
}

cell_name() {
    awk -v p="$1" '$1 == p { print $2 }' <<<"$CELLS"
}

start_x
dbus-update-activation-environment DISPLAY="$DISPLAY" ||
    fail "the session bus does not take the launcher's environment"
new_folder "$(record '<b>x</b>' 8 7 8)$(record '&amp;' 5 9 10)"
start_read_game
main=$WIN
wait_for "the reader to find the 16 cells" read_cells

# The windows as the reader meets them: "role|name|states" (of modal, resizable, showing).
windows_are() {
    local now
    now=$(reader windows)
    [ "$now" = "$1" ] || fail "the windows read:
$now
not:
$1"
}
no_clutter() {
    local found
    found=$(reader clutter)
    [ -z "$found" ] || fail "$(wc -l <<<"$found") objects that say and do nothing $1:
$found"
}
windows_are "frame|Tamlo 2.4|showing"
no_clutter "in the main window"

empty=$(awk '$2 == "empty" { print $1 }' <<<"$CELLS")
[ "$(wc -w <<<"$empty")" = 1 ] || fail "not one empty cell: $CELLS"
[ "$(reader text Clicks)" = 0 ] || fail "the clicks counter does not read 0 at the start"

# has_controls TITLE LINE...: the window's controls hold each line ("role|name|description|states").
has_controls() {
    local title=$1 line controls
    shift
    controls=$(reader controls "$title") || fail "the reader does not find the window $title"
    for line in "$@"; do
        grep -qxF -- "$line" <<<"$controls" || fail "$title has no \"$line\": $controls"
    done
}
# Every control takes the focus from the keyboard; the counters say their values in their names;
# a button is named once, by what it does, with no description repeating it.
has_controls "Tamlo 2.4" "label|Tamlo 2.6||" "label|Clicks 0||focusable" \
    "label|Seconds 0||focusable" "button|New Game||focusable" \
    "button|Best Results!!!||focusable" "button|About||focusable" \
    "button|Hide||focusable" "button|Close||focusable"
# The cells say where they are; the board's first tile, where Tab enters it, names where the hole
# is.
main_controls=$(reader controls "Tamlo 2.4")
for p in $(seq 16); do
    row=$(((p - 1) / 4 + 1)) col=$(((p - 1) % 4 + 1))
    grep -qE "^button\|(empty|[0-9]+( at home)?)(, new board, the empty cell at row [1-4], column [1-4])?\|row $row, column $col\|focusable" <<<"$main_controls" ||
        fail "cell $p does not say that it is at row $row, column $col"
done
# A tile at home says so in its description ("at home"), and only such a tile.
wrong=$(awk '{ if (($2 == $1) != ($3 == "at")) print $1 }' <<<"$CELLS")
[ -z "$wrong" ] || fail "cells $wrong do not tell rightly whether their tile is at home"

# The tile beside the empty cell, pressed as the reader presses it.
tile_at=$(neighbour "$empty")
tile=$(cell_name "$tile_at")
reader press "$tile_at"
clicks_read() {
    [ "$(reader text Clicks)" = "$1" ]
}
wait_for "the clicks counter to read 1 after the press" clicks_read 1
read_cells
[ "$(cell_name "$empty")" = "$tile" ] || fail "cell $empty is not named $tile after the move"
[ "$(cell_name "$tile_at")" = empty ] || fail "cell $tile_at is not named empty after the move"
is_empty_now "$tile_at" || fail "the screen does not show cell $tile_at empty after the press"

# A real arrow key slides the tile beside the empty cell into it: Left takes the one to its
# right, Right the one to its left.
empty=$tile_at
if [ $(((empty - 1) % 4)) -lt 3 ]; then
    key=Left tile_at=$((empty + 1))
else
    key=Right tile_at=$((empty - 1))
fi
tile=$(cell_name "$tile_at")
press_key "$main" "$key"
wait_for "the clicks counter to read 2 after the $key key" clicks_read 2
read_cells
[ "$(cell_name "$empty")" = "$tile" ] || fail "the $key key did not bring $tile to cell $empty"
[ "$(cell_name "$tile_at")" = empty ] || fail "cell $tile_at is not empty after the $key key"

# The results window, opened by the reader's press on its strip button, which must answer at
# once although the window it opens is modal; then read as a table.
timeout "$E2E_LIMIT" /usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" button "Best Results!!!" ||
    fail "pressing Best Results!!! kept the reader waiting"
wait_window 260 233
results=$WIN
read_table() {
    TABLE=$(reader table 2>/dev/null)
}
wait_for "the reader to find the results table" read_table
[ "$(sed -n 1p <<<"$TABLE")" = "Name|Clicks|Time" ] || fail "the table's header reads: $TABLE"
[ "$(sed -n 2p <<<"$TABLE")" = 9 ] || fail "the table does not have 9 rows: $TABLE"
# Each row says its rank, each number what it counts, a row with no result that it is empty.
[ "$(sed -n 3p <<<"$TABLE")" = "1, <b>x</b>|7 clicks|8 seconds" ] ||
    fail "the first row reads: $(sed -n 3p <<<"$TABLE")"
[ "$(sed -n 4p <<<"$TABLE")" = "2, &amp;|9 clicks|10 seconds" ] ||
    fail "the second row reads: $(sed -n 4p <<<"$TABLE")"
[ "$(sed -n 11p <<<"$TABLE")" = "9, empty||" ] || fail "the last row reads: $(sed -n 11p <<<"$TABLE")"
windows_are "frame|Tamlo 2.4|showing
dialog|The Best!!!|modal showing"
no_clutter "with the results open"
# "row column name" of the focused cell: the first row, opened by the button.
[ "$(reader current)" = "0 0 1, <b>x</b>" ] || fail "the results open on: $(reader current)"
[ "$(reader cells-showing)" = 30 ] || fail "$(reader cells-showing) of 30 cells showing, open"
# Left on an empty row, closed, and opened again: the first row again.
press_key "$results" Down
press_key "$results" Down
left_on() {
    [ "$(reader current)" = "$1" ]
}
wait_for "the current cell to move to the third row" left_on "2 0 3, empty"
press_key "$results" Return
wait_for "the results window to close" no_window 260 233
windows_are "frame|Tamlo 2.4|showing
dialog||"
[ "$(reader cells-showing)" = 0 ] || fail "$(reader cells-showing) cells of the closed window showing"
reader button "Best Results!!!" || fail "the results cannot be opened again"
wait_window 260 233
results=$WIN
wait_for "the reader to find the results table again" read_table
[ "$(reader current)" = "0 0 1, <b>x</b>" ] ||
    fail "the results open again on: $(reader current), where the last visit left"
press_key "$results" Return
wait_for "the results window to close" no_window 260 233

# About, opened by the reader: a dialog whose texts are labels, its OK button focused, the logo and
# the e-mail line reachable by the keys.
timeout "$E2E_LIMIT" /usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" button "About" ||
    fail "pressing About kept the reader waiting"
wait_window 298 219
about=$WIN
about_up() {
    [ "$(reader windows | tail -n 1)" = "dialog|About|modal showing" ]
}
wait_for "the reader to find About" about_up
no_clutter "with About open"
about_read() {
    local controls
    controls=$(reader controls About 2>/dev/null) &&
        grep -qxF "button|OK||focusable focused" <<<"$controls"
}
press_key "$about" shift
wait_for "the reader to find About with its OK button focused" about_read
mail=$(reader controls About | awk -F'|' '$1 == "link" { print $2 }')
[[ "$mail" == "E-Mail: "* ]] || fail "About has no e-mail link"
has_controls About "dialog|About||" "button|Write to the author||focusable" \
    "link|$mail||focusable" "label|Zembrolt (пятнашки), Version 2.6||" \
    "label|Tamlo это обыкновенные пятнашки но с более красивым интэрфейсом||"
# Russian texts are read as Russian and English ones as English, a text that mixes them run by run;
# from Qt 6.10 each object tells its locale too (before, none).
if [ "$(printf '%s\n' 6.10 "$(reader toolkit)" | sort -V | head -n 1)" = 6.10 ]; then
    ru=ru_RU en=en_US
else
    ru=- en=-
fi
author=$(reader controls About | sed -n 's/^label|Автор: \([^|]*\)|.*/\1/p')
[ -n "$author" ] || fail "About has no author line"
languages=$(reader languages About)
for line in "dialog|About|-|$en" \
    "label|Zembrolt (пятнашки), Version 2.6|[Zembrolt (]en[пятнашки), ]ru[Version 2.6]en|$ru" \
    "label|Tamlo это обыкновенные пятнашки но с более красивым интэрфейсом|[Tamlo ]en[это обыкновенные пятнашки но с более красивым интэрфейсом]ru|$ru" \
    "label|Автор: $author|[Автор: ]ru[$author]en|$ru"; do
    grep -qxF -- "$line" <<<"$languages" || fail "About has no \"$line\": $languages"
done
languages=$(reader languages "Tamlo 2.4")
for line in "frame|Tamlo 2.4|-|$en" "label|Tamlo 2.6|[Tamlo 2.6]en|$en"; do
    grep -qxF -- "$line" <<<"$languages" || fail "the main window has no \"$line\": $languages"
done
# Each text once: no two of About's controls share a name.
twice=$(reader controls About | tail -n +2 | cut -d'|' -f2 | sort | uniq -d)
[ -z "$twice" ] || fail "About names these twice: $twice"
press_key "$about" Return
wait_for "About to close" no_window 298 219
echo "PASS: cells found by role and name, a tile pressed and moved, counter and table read;" \
    "windows, states, current cells and hidden cells as a reader needs them, no clutter;" \
    "the controls' roles, names and states"
