#!/usr/bin/env bash
# The program as an install for every user has it, set-group-id games (2755 root:games) beside a
# table only the group may write (0660 root:games), played by an ordinary user outside the group:
# the running game holds no trace of the group, with the table there, missing or unreadable; a
# player's Qt settings and plugin work, and the plugin and the mail program the e-mail line starts
# run without the group; a lock that another program holds delays a start and a Close by two
# seconds at most, and the Close then saves nothing. Usage: setgid.sh PROGRAM PROBE_PLUGIN
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"
plugin=$(realpath "$2")

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "a set-group-id program of the games group and another player need root"
getent group games >/dev/null || skip "there is no group games"
if findmnt -n -o OPTIONS -T "$E2E_WORK" | tr ',' '\n' | grep -qx nosuid; then
    skip "the scratch folder's file system ignores set-group-id programs (nosuid)"
fi

chmod 755 "$E2E_WORK"
gid=$(id -g nobody)
home="$E2E_WORK/home"
mkdir -p "$home/run"
chmod 700 "$home" "$home/run"
chown -R nobody: "$home"
# The player's own session would have its own bus; root's refuses the player.
as_player=(setpriv --reuid=nobody --regid="$gid" --clear-groups env HOME="$home"
    XDG_RUNTIME_DIR="$home/run" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent)
dropped=$(printf 'Gid:\t%s\t%s\t%s\t%s' "$gid" "$gid" "$gid" "$gid")
records="$(record 'Ann' 3 57 3)$(record 'Boris' 5 80 41)"

# setgid_folder [LIST_DAT_BYTES]: new_folder, with the program and the table the group's.
setgid_folder() {
    new_folder "$@"
    chmod 755 "$GAME_DIR"
    chown root:games "$GAME_DIR/zembrolt"
    chmod 2755 "$GAME_DIR/zembrolt"
    if [ -e "$GAME_DIR/list.dat" ]; then
        chown root:games "$GAME_DIR/list.dat"
        chmod 0660 "$GAME_DIR/list.dat"
        touch -d '2001-02-03 04:05:06' "$GAME_DIR/list.dat"
    fi
}

# dropped_now: the running game's real, effective, saved and file system groups are the player's.
dropped_now() {
    local line
    line=$(grep '^Gid:' "/proc/$GAME_PID/status")
    [ "$line" = "$dropped" ] || fail "the running game has the groups '$line', not '$dropped'"
}

saved_since_start() {
    [ "$(stat -c %Y "$GAME_DIR/list.dat")" -gt "$(date -d '2001-02-03 04:05:06' +%s)" ]
}

table_kept() {
    same_bytes "$records" || fail "the table lost its records"
    [ "$(stat -c '%a %U %G' "$GAME_DIR/list.dat")" = "660 root games" ] ||
        fail "the table is $(stat -c '%a %U %G' "$GAME_DIR/list.dat") now"
}

boxed() {
    [ "$(window_count)" -ge 2 ]
}

shown() {
    [ "$(window_count)" -eq "$1" ]
}

start_x

# A player's Qt settings: a plugin folder with a plugin of theirs, a platform plugin folder, the
# scale and the locale.
setgid_folder "$records"
mkdir -p "$E2E_WORK/plugins/generic" "$E2E_WORK/platforms" "$E2E_WORK/bin"
cp "$plugin" "$E2E_WORK/plugins/generic/"
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null) ||
    qt_plugins=$(dirname "$(find /usr/lib -path '*/plugins/platforms/libqxcb.so' | head -n 1)")/..
cp "$qt_plugins/platforms/libqxcb.so" "$E2E_WORK/platforms/"
# The mail program that the e-mail line starts, which notes its groups and what it was given.
cat >"$E2E_WORK/bin/xdg-open" <<EOF
#!/bin/sh
{ grep '^Gid:' /proc/self/status; echo "\$1"; } >"$home/mail"
EOF
chmod 755 "$E2E_WORK/bin/xdg-open"
start_game "${as_player[@]}" PATH="$E2E_WORK/bin:$PATH" LC_ALL=C.UTF-8 \
    QT_PLUGIN_PATH="$E2E_WORK/plugins" QT_QPA_GENERIC_PLUGINS=tamloprobe \
    QT_QPA_PLATFORM_PLUGIN_PATH="$E2E_WORK/platforms" QT_DEBUG_PLUGINS=1 QT_SCALE_FACTOR=2 \
    TAMLO_PROBE_REPORT="$home/report"
wait_window 472 546
main=$WIN
mx=$WX
my=$WY
dropped_now
wait_painted
[ "$(cat "$home/report" 2>/dev/null)" = "groups: $gid $gid $gid
codeset: UTF-8" ] || fail "the player's plugin reported '$(cat "$home/report" 2>/dev/null)'"
grep -qF "$E2E_WORK/platforms/libqxcb.so" "$GAME_DIR/stderr.log" ||
    fail "the platform plugin was not taken from the player's folder"
# About, then Tab to the logo and the e-mail line, and Space.
click $((mx + 2 * 179)) $((my + 2 * 11))
wait_window 596 438
about=$WIN
press_key "$about" Tab
xdotool key Tab space
wait_for "the mail program to start" test -s "$home/mail"
[ "$(head -n 1 "$home/mail")" = "$dropped" ] ||
    fail "the mail program ran with the groups '$(head -n 1 "$home/mail")'"
grep -q '^mailto:' "$home/mail" || fail "the mail program was given $(tail -n 1 "$home/mail")"
xdotool key Return
wait_for "About to close" no_window 596 438
click $((mx + 2 * 221)) $((my + 2 * 11))
wait_exit 0
saved_since_start || fail "Close did not save the table"
table_kept

# No table, and a table the group may not read: the group goes all the same.
setgid_folder
start_game "${as_player[@]}"
wait_main
dropped_now
click $((WX + 221)) $((WY + 11))
wait_for "Close to say why it saves nothing" boxed
stop_game TERM
[ ! -e "$GAME_DIR/list.dat" ] || fail "a game without the group made a table"
setgid_folder "$records"
chmod 0600 "$GAME_DIR/list.dat"
chgrp root "$GAME_DIR/list.dat"
start_game "${as_player[@]}"
wait_for "the start to say why it cannot read the table" shown 1
dropped_now
stop_game TERM
same_bytes "$records" || fail "a table the game could not read changed"

# Another program holds the table's lock: the start reads it without the lock, and a Close shows
# why it saves nothing, each after two seconds; once the lock is let go, Close saves.
setgid_folder "$records"
exec {hold}<"$GAME_DIR/list.dat"
flock -x "$hold"
ms() {
    echo $(($(date +%s%N) / 1000000))
}
begun=$(ms)
start_game "${as_player[@]}"
wait_main
wait_painted
started=$(($(ms) - begun))
[ "$started" -ge 2000 ] || fail "the start did not wait for the lock ($started ms)"
begun=$(ms)
click $((WX + 221)) $((WY + 11))
wait_for "Close to say why it saves nothing" boxed
refused=$(($(ms) - begun))
[ "$refused" -ge 2000 ] || fail "Close did not wait for the lock ($refused ms)"
saved_since_start && fail "Close saved while another program held the lock"
table_kept
flock -u "$hold"
xdotool key Return
wait_for "the message to close" shown 1
click $((WX + 221)) $((WY + 11))
wait_exit 0
saved_since_start || fail "Close did not save once the lock was let go"
table_kept
echo "PASS: no group in the running game, its plugin or its mail program; Qt settings work;" \
    "with the lock held elsewhere the start took $started ms and Close refused after $refused ms"
