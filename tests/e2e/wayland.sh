#!/usr/bin/env bash
# The windows on a real Wayland compositor (weston, headless): shown, a move played, the results
# window opened and closed, an error's message box with its title bar, no EGL set-up, and the close
# button saving list.dat. Usage: wayland.sh DRIVER, the in-process driver built from
# wayland_drive.cpp.
set -euo pipefail

driver=$(realpath "$1")
work=$(mktemp -d)
weston_pid=
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in weston driver; do
        if [ -s "$work/$log.log" ]; then
            echo "--- $log:" >&2
            cat "$work/$log.log" >&2
        fi
    done
    exit 1
}

runtime="$work/runtime"
mkdir -m 700 "$runtime"
socket=tamlo-wayland
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=$socket --idle-time=0 \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
# A guard against a hang, not a measure of speed.
deadline=$((SECONDS + 60))
until [ -S "$runtime/$socket" ]; do
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended before it was ready"
    [ "$SECONDS" -lt "$deadline" ] || fail "weston made no socket in 60 s"
    sleep 0.05
done

# The driver saves beside itself, as the program does.
mkdir "$work/game"
cp "$driver" "$work/game/"
# The driver's own watchdog stops a stuck event loop after 5 minutes; this one also catches a
# process that hangs after its loop has ended.
status=0
(cd "$work/game" && env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=$socket \
    QT_QPA_PLATFORM=wayland timeout 330 "./$(basename "$driver")") >"$work/driver.log" 2>&1 ||
    status=$?
[ "$status" -ne 124 ] || fail "the driver did not end after its windows closed"
[ "$status" -eq 0 ] || fail "the driver exited with status $status"
[ -f "$work/game/list.dat" ] || fail "closing by the close button saved no list.dat"
[ ! -s "$work/game/list.dat" ] || fail "the empty table was saved as $(stat -c %s "$work/game/list.dat") bytes"
echo "PASS: on Wayland the windows showed, a tile moved, the results window closed, the error's" \
    "box had its title bar, list.dat saved"
