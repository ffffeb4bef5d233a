#!/usr/bin/env bash
# The desktop's accessibility switch turned on after the program started, on an X server and a
# D-Bus session of its own with the real accessibility bus launcher: with the follower Qt comes
# on, without it Qt stays off. Usage: a11yswitch.sh DRIVER (built from a11yswitch_drive.cpp)
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"
# shellcheck source=tests/e2e/orcalib.sh
source "$(dirname "$0")/orcalib.sh"
orca_session "$0" "$@"

start_x
# The launcher running before the program, with the switch off, as on a desktop.
enabled=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled) ||
    fail "the accessibility bus launcher does not answer"
[[ "$enabled" == *false* ]] || fail "the switch is on before the test: $enabled"
for mode in plain follow; do
    QT_QPA_PLATFORM=xcb timeout 20 "$E2E_PROGRAM" "$mode" 2>"$E2E_WORK/$mode.log" ||
        fail "$mode: $(cat "$E2E_WORK/$mode.log")"
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:false >/dev/null
done
echo "PASS: the switch turned on later is followed, and Qt alone does not follow it"
