#!/usr/bin/env bash
# Runs an end-to-end script against the program as an install for every user has it: set-group-id
# games (2755 root:games) beside a table that only the group may write (0664 root:games, so that
# the script may read what was saved), everything of the run (the X server, the session bus,
# Orca, the compositor, the game) an ordinary user's outside the group, as on a player's desktop.
# The script's games run through links to that program, and lib.sh checks that each holds no
# trace of the group. Usage: setgid_play.sh SCRIPT PROGRAM [ARGS...]; exits 77 where it cannot run.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
script=$(basename "$1")
program=$(realpath "$2")
shift 2

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "a set-group-id program of the games group and another player need root"
getent group games >/dev/null || skip "there is no group games"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if findmnt -n -o OPTIONS -T "$work" | tr ',' '\n' | grep -qx nosuid; then
    skip "the scratch folder's file system ignores set-group-id programs (nosuid)"
fi
chmod 755 "$work"
# The player may not be able to read the sources where they are: the scripts and the pictures
# they compare go with the player.
mkdir -p "$work/src/tests" "$work/src/res"
cp -r "$source_dir/tests/e2e" "$work/src/tests/"
cp -r "$source_dir/res/pictures" "$work/src/res/"
chmod -R a+rX "$work/src"
install -d -m 755 "$work/game"
cp "$program" "$work/game/zembrolt"
chown root:games "$work/game/zembrolt"
chmod 2755 "$work/game/zembrolt"
install -m 0664 -o root -g games /dev/null "$work/game/list.dat"
home="$work/home"
mkdir -m 700 "$home"
chown nobody: "$home"
cd "$work"
status=0
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR HOME="$home" E2E_SETGID=1 \
    dbus-run-session -- bash "$work/src/tests/e2e/$script" "$work/game/zembrolt" "$@" || status=$?
[ "$(stat -c '%a %U %G' "$work/game/list.dat")" = "664 root games" ] ||
    { echo "FAIL: the table is $(stat -c '%a %U %G' "$work/game/list.dat") after the run" >&2; exit 1; }
exit "$status"
