# Shared by the end-to-end scripts: each runs the built program, copied into a folder of its own, on
# an X server of its own, and drives it with real pointer and key input.
# Source it as `source lib.sh PROGRAM`; everything it starts is ended when the script exits.
# Bytes of list.dat are handed around as printf escapes, and the helpers set variables for the
# scripts (WIN, WX, ...):
# shellcheck disable=SC2059,SC2034

set -euo pipefail

E2E_PROGRAM=$(realpath "$1")
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_WORK=$(mktemp -d)
E2E_XVFB=
E2E_WM=
# Further programs of the script's own (PIDs), ended before the window manager, and their logs,
# shown on a failure.
E2E_HELPERS=
E2E_LOGS=
GAME_PID=
GAME_DIR=
# How long a step may take before the script gives up on it: a guard against a hang, never a
# measure of speed (a loaded machine, the sanitizers).
E2E_LIMIT=60

# Everything the script starts gets a home and XDG folders of its own, never the player's, and
# not those of a script running beside it: the X servers, window managers and compositors write
# their settings and caches there, the accessibility bus its socket. The session bus was started
# before this script; the services it starts later (the accessibility bus) are told too.
E2E_HOME="$E2E_WORK/home"
mkdir -p "$E2E_HOME/.config" "$E2E_HOME/.cache" "$E2E_HOME/.local/share" "$E2E_HOME/.local/state"
mkdir -m 700 "$E2E_HOME/run"
export HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_CACHE_HOME="$E2E_HOME/.cache" \
    XDG_DATA_HOME="$E2E_HOME/.local/share" XDG_STATE_HOME="$E2E_HOME/.local/state" \
    XDG_RUNTIME_DIR="$E2E_HOME/run"
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME \
        XDG_STATE_HOME XDG_RUNTIME_DIR || {
        echo "FAIL: the session bus does not take the scratch home" >&2
        exit 1
    }
fi

e2e_cleanup() {
    local pid
    for pid in $GAME_PID $E2E_HELPERS $E2E_WM $E2E_XVFB; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $GAME_PID $E2E_HELPERS $E2E_WM $E2E_XVFB; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$E2E_WORK" || true
}
trap e2e_cleanup EXIT

# fail MESSAGE: ends the script. With E2E_KEEP=FOLDER set, the script's shots and logs are copied
# there first, for a look at what it saw.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${E2E_KEEP:-}" ]; then
        mkdir -p "$E2E_KEEP"
        cp -r "$E2E_WORK/." "$E2E_KEEP/" 2>/dev/null || true
    fi
    if [ -n "$GAME_DIR" ] && [ -s "$GAME_DIR/stderr.log" ]; then
        echo "--- the program's stderr:" >&2
        cat "$GAME_DIR/stderr.log" >&2
    fi
    if [ -s "$E2E_WORK/xvfb.log" ]; then
        echo "--- the X server's log:" >&2
        tail -n 20 "$E2E_WORK/xvfb.log" >&2
    fi
    local log
    for log in $E2E_LOGS; do
        if [ -s "$log" ]; then
            echo "--- $(basename "$log"):" >&2
            tail -n 20 "$log" >&2
        fi
    done
    exit 1
}

# wait_for DESCRIPTION COMMAND...: polls COMMAND until it succeeds, for up to E2E_LIMIT seconds.
wait_for() {
    wait_until "$E2E_LIMIT" "$@"
}

# wait_until SECONDS DESCRIPTION COMMAND...: the same with a limit of its own.
wait_until() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "waited ${limit} s for $what"
        sleep 0.05
    done
}

# start_x [wm]: an X server on a display it picks itself; with "wm", openbox manages the windows.
start_x() {
    unset WAYLAND_DISPLAY
    local displayfile="$E2E_WORK/display" attempt
    # Many servers starting at once can race for a display number, and the one reported may not
    # answer: such a server is replaced. The server does not reset when its last client (the
    # check below, a helper of the accessibility bus) leaves: a program connecting while it
    # resets may be turned away, and a desktop's server does not reset under its programs.
    for attempt in 1 2 3; do
        : >"$displayfile"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$displayfile" \
            2>"$E2E_WORK/xvfb.log" &
        E2E_XVFB=$!
        wait_for "Xvfb to report its display" x_reported "$displayfile"
        DISPLAY=":$(head -n 1 "$displayfile")"
        export DISPLAY
        x_answers && break
        echo "note: Xvfb try $attempt on $DISPLAY did not answer" >&2
        kill "$E2E_XVFB" 2>/dev/null || true
        wait "$E2E_XVFB" 2>/dev/null || true
        E2E_XVFB=
        [ "$attempt" -lt 3 ] || fail "no X server answered on $DISPLAY"
    done
    [ "${1:-}" = wm ] || return 0
    # Under load openbox may die at start or not yet own the screen: it gets three tries.
    for attempt in 1 2 3; do
        openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
        E2E_WM=$!
        wm_started && return 0
        echo "note: openbox try $attempt did not manage the screen" >&2
        kill "$E2E_WM" 2>/dev/null || true
        wait "$E2E_WM" 2>/dev/null || true
        E2E_WM=
    done
    fail "openbox did not manage the screen: $(tail -n 5 "$E2E_WORK/openbox.log")"
}

# x_reported FILE: Xvfb (E2E_XVFB) has written its display number there; fails the script if
# Xvfb has ended instead.
x_reported() {
    grep -q . "$1" && return 0
    kill -0 "$E2E_XVFB" 2>/dev/null || fail "Xvfb ended at start"
    return 1
}

# wm_started: openbox (E2E_WM) manages the screen and is still running.
wm_started() {
    local deadline=$((SECONDS + E2E_LIMIT))
    until wm_running; do
        kill -0 "$E2E_WM" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# x_answers: the server on DISPLAY (E2E_XVFB) takes connections; fails when it has ended.
x_answers() {
    local deadline=$((SECONDS + E2E_LIMIT))
    until xdpyinfo >/dev/null 2>&1; do
        kill -0 "$E2E_XVFB" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# new_folder [LIST_DAT_BYTES]: a fresh folder with the program; list.dat gets the given bytes
# (printf escapes), or is absent when none are given. Run by setgid_play.sh (E2E_SETGID), the
# folder links to the set-group-id program and the table beside it, which no player may write.
new_folder() {
    GAME_DIR=$(mktemp -d "$E2E_WORK/game.XXXXXX")
    if [ -n "${E2E_SETGID:-}" ]; then
        [ $# -eq 0 ] || fail "a player cannot write the table of a set-group-id program"
        ln -s "$E2E_PROGRAM" "$GAME_DIR/zembrolt"
        ln -s "$(dirname "$E2E_PROGRAM")/list.dat" "$GAME_DIR/list.dat"
        return 0
    fi
    cp "$E2E_PROGRAM" "$GAME_DIR/"
    if [ $# -gt 0 ]; then
        printf "$1" >"$GAME_DIR/list.dat"
    fi
}

# record NAME LENGTH CLICKS SECONDS: printf escapes of one 24-byte list.dat record; NAME in printf
# escapes too, LENGTH its byte count.
record() {
    local name=$1 length=$2 clicks=$3 seconds=$4 pad=""
    local i
    for ((i = length; i < 15; i++)); do
        pad+='\000'
    done
    printf '\\%03o%s%s%s%s' "$length" "$name" "$pad" "$(le32 "$clicks")" "$(le32 "$seconds")"
}

le32() {
    printf '\\%03o\\%03o\\%03o\\%03o' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) \
        $((($1 >> 24) & 255))
}

# start_game [ENV=VALUE...]: the program from GAME_DIR, on this X server whatever the caller's
# platform is.
start_game() {
    (cd "$GAME_DIR" && exec env QT_QPA_PLATFORM=xcb "$@" ./zembrolt) 2>"$GAME_DIR/stderr.log" &
    GAME_PID=$!
}

# start_read_game: the program with accessibility on, once the accessibility registry runs (asking
# for the desktop starts the bus, which the program then finds); waits until its main window (WIN)
# is painted.
start_read_game() {
    /usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)' ||
        fail "the accessibility registry does not start"
    start_game QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    wait_main
    wait_painted
}

game_running() {
    local state
    state=$(awk '/^State:/ { print $2 }' "/proc/$GAME_PID/status" 2>/dev/null || true)
    [ -n "$state" ] && [ "$state" != Z ]
}

game_exited() {
    ! game_running
}

# stop_game SIGNAL: ends the program and waits for it.
stop_game() {
    kill "-$1" "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=
}

# wait_exit STATUS: the program ends by itself with that exit status.
wait_exit() {
    wait_for "the program to exit" game_exited
    local status=0
    wait "$GAME_PID" || status=$?
    GAME_PID=
    [ "$status" -eq "$1" ] || fail "the program exited with status $status, not $1"
}

visible_windows() {
    xdotool search --all --onlyvisible --pid "$GAME_PID" 2>/dev/null || true
}

window_count() {
    visible_windows | wc -l
}

# geometry WID: sets WX, WY, WW, WH; fails, changing none of them, when the window has gone.
geometry() {
    local X= Y= WIDTH= HEIGHT= WINDOW= SCREEN= shell
    shell=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
    eval "$shell"
    [ -n "$X" ] && [ -n "$Y" ] && [ -n "$WIDTH" ] && [ -n "$HEIGHT" ] || return 1
    WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
}

# find_window W H: sets WIN to a visible window of the program of that size; fails otherwise.
# Windows may come and go between the listing and the look at each.
find_window() {
    local w
    for w in $(visible_windows); do
        geometry "$w" || continue
        if [ "$WW" -eq "$1" ] && [ "$WH" -eq "$2" ]; then
            WIN=$w
            return 0
        fi
    done
    return 1
}

no_window() {
    ! find_window "$1" "$2"
}

# wait_window W H: waits for a window of that size and sets WIN, WX, WY to it.
wait_window() {
    wait_for "a visible $1 x $2 window" find_window "$1" "$2"
}

wait_main() {
    wait_window 236 273
    [ -z "${E2E_SETGID:-}" ] || no_group_kept
}

# no_group_kept: the running game's real, effective, saved and file system groups are all the
# player's.
no_group_kept() {
    local gid line
    gid=$(id -g)
    line=$(grep '^Gid:' "/proc/$GAME_PID/status")
    [ "$line" = "$(printf 'Gid:\t%s\t%s\t%s\t%s' "$gid" "$gid" "$gid" "$gid")" ] ||
        fail "the running game has the groups '$line'"
}

# pointer_to X Y: moves the pointer there and waits until it is. (Waiting for a move to where the
# pointer already is would hang.)
pointer_to() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    if [ "$X" -ne "$1" ] || [ "$Y" -ne "$2" ]; then
        xdotool mousemove --sync "$1" "$2"
    fi
}

# click X Y: a real left click at that screen point.
click() {
    pointer_to "$1" "$2"
    xdotool click 1
}

# press_key WID KEY: gives the window the keyboard focus, then types the key for real.
press_key() {
    if [ -n "$E2E_WM" ]; then
        xdotool windowactivate --sync "$1"
    else
        xdotool windowfocus --sync "$1"
    fi
    xdotool key "$2"
}

# shoot FILE: the whole screen as a picture.
shoot() {
    import -window root "$1"
}

# wait_painted: waits until the window at WX, WY, WW x WH shows more than one colour, its first
# frame.
wait_painted() {
    wait_for "the $WW x $WH window to be painted" painted
}

painted() {
    shoot "$E2E_WORK/paint.png"
    crop "$E2E_WORK/paint.png" "$WX" "$WY" "$WW" "$WH" "$E2E_WORK/paint-window.png"
    [ "$(convert "$E2E_WORK/paint-window.png" -format %k info:)" -gt 1 ]
}

# crop SHOT X Y W H OUT
crop() {
    convert "$1" -crop "$4x$5+$2+$3" +repage "$6"
}

# same_picture A B: the two pictures are of one size and have the same pixels, compared byte for
# byte (a PAM file holds the size and the pixels): what ImageMagick's compare prints and returns
# for a distance differs between its releases.
same_picture() {
    cmp -s <(convert "$1" -alpha on -depth 8 pam:-) <(convert "$2" -alpha on -depth 8 pam:-)
}

# same_bytes EXPECTED_PRINTF: list.dat holds exactly these bytes (printf escapes).
same_bytes() {
    printf "$1" >"$E2E_WORK/expected.dat"
    cmp "$E2E_WORK/expected.dat" "$GAME_DIR/list.dat" >&2
}

# The board, read from screenshots of the main window (WX, WY): cells are numbered 1 to 16 in row
# order, each 50 x 50 from (18,57).
E2E_EMPTY_FACE="$E2E_DIR/../../res/pictures/empty.png"

# cell_shot SHOT P OUT: the picture of cell P.
cell_shot() {
    crop "$1" $((WX + 18 + 50 * (($2 - 1) % 4))) $((WY + 57 + 50 * (($2 - 1) / 4))) 50 50 "$3"
}

# click_cell P
click_cell() {
    click $((WX + 18 + 50 * (($1 - 1) % 4) + 25)) $((WY + 57 + 50 * (($1 - 1) / 4) + 25))
}

# clicks_shot SHOT OUT: the picture of the clicks counter.
clicks_shot() {
    crop "$1" $((WX + 18)) $((WY + 29)) 75 25 "$2"
}

seconds_shot() {
    crop "$1" $((WX + 144)) $((WY + 29)) 75 25 "$2"
}

# empty_cell SHOT: prints the cell that shows the empty face; fails unless exactly one does.
empty_cell() {
    local p found=
    for p in $(seq 16); do
        cell_shot "$1" "$p" "$E2E_WORK/cell.png"
        if same_picture "$E2E_WORK/cell.png" "$E2E_EMPTY_FACE"; then
            [ -z "$found" ] || fail "cells $found and $p both show the empty face"
            found=$p
        fi
    done
    [ -n "$found" ] || fail "no cell shows the empty face"
    echo "$found"
}

is_empty_now() {
    shoot "$E2E_WORK/poll.png"
    cell_shot "$E2E_WORK/poll.png" "$1" "$E2E_WORK/poll-cell.png"
    same_picture "$E2E_WORK/poll-cell.png" "$E2E_EMPTY_FACE"
}

# neighbour P: the cell beside P in its row that pairs with it (1-2, 3-4), so that the neighbour of
# the neighbour is P again.
neighbour() {
    if [ $((($1 - 1) % 2)) -eq 0 ]; then echo $(($1 + 1)); else echo $(($1 - 1)); fi
}

# far_cell P: a cell two rows away from P, so never beside it.
far_cell() {
    if [ "$1" -le 8 ]; then echo $(($1 + 8)); else echo $(($1 - 8)); fi
}

# one_move NAME: clicks a tile that cannot move, then one beside the empty cell; the latter must
# slide into it and count. Leaves shots NAME-before.png and NAME-after.png in E2E_WORK, and sets
# EMPTY_BEFORE and EMPTY_AFTER.
one_move() {
    local before="$E2E_WORK/$1-before.png" after="$E2E_WORK/$1-after.png"
    wait_painted
    shoot "$before"
    EMPTY_BEFORE=$(empty_cell "$before")
    EMPTY_AFTER=$(neighbour "$EMPTY_BEFORE")
    local far
    far=$(far_cell "$EMPTY_BEFORE")
    click_cell "$far"
    click_cell "$EMPTY_AFTER"
    wait_for "cell $EMPTY_AFTER's tile to slide into cell $EMPTY_BEFORE" \
        is_empty_now "$EMPTY_AFTER"
    shoot "$after"
    [ "$(empty_cell "$after")" = "$EMPTY_AFTER" ] || fail "the empty cell is not where it went"
    cell_shot "$before" "$far" "$E2E_WORK/far-before.png"
    cell_shot "$after" "$far" "$E2E_WORK/far-after.png"
    same_picture "$E2E_WORK/far-before.png" "$E2E_WORK/far-after.png" ||
        fail "clicking cell $far, away from the empty cell $EMPTY_BEFORE, changed it"
    clicks_shot "$before" "$E2E_WORK/$1-clicks-before.png"
    clicks_shot "$after" "$E2E_WORK/$1-clicks-after.png"
    ! same_picture "$E2E_WORK/$1-clicks-before.png" "$E2E_WORK/$1-clicks-after.png" ||
        fail "the clicks counter did not change after a move"
}
