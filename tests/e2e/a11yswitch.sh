#!/usr/bin/env bash
# A screen reader started after the game hears it. The game starts with the desktop's
# accessibility switch off; then the switch is turned on as a reader turns it on, on the real
# accessibility bus launcher, and the game must join the accessibility bus, where a reader finds
# its window and controls. Each of the launcher's switches does it: IsEnabled (the desktop's
# setting, which Orca turns on) and, where the launcher has it, ScreenReaderEnabled (which a
# reader sets); and the accessibility bus may be running already when the game starts (a reader
# ran earlier in the session, or another program asked for it) or start only with the reader.
# Usage: a11yswitch.sh PROGRAM [SWITCH idle|running], inside a D-Bus session (as CTest runs it);
# without a case, every case runs, each in a D-Bus session of its own.
if [ $# -eq 1 ]; then
    # The switches this launcher has (at-spi2-core 2.58 dropped ScreenReaderEnabled).
    switches=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.GetAll string:org.a11y.Status |
        grep -oE '"(IsEnabled|ScreenReaderEnabled)"' | tr -d '"') || {
        echo "FAIL: the accessibility bus launcher does not answer" >&2
        exit 1
    }
    grep -qx IsEnabled <<<"$switches" || {
        echo "FAIL: the accessibility bus launcher has no IsEnabled: $switches" >&2
        exit 1
    }
    for switch in $switches; do
        for bus in idle running; do
            dbus-run-session -- bash "$0" "$1" "$switch" "$bus" || exit 1
        done
    done
    echo "PASS: a reader started after the game hears it, by each switch (${switches//$'\n'/ })," \
        "the accessibility bus running before or not"
    exit 0
fi
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"
turned_on=$2
bus=$3

# Nothing but the switch may turn accessibility on.
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY

# switch NAME true|false: sets one of the launcher's switches; asking for the launcher starts it.
switch() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status "string:$1" \
        "variant:boolean:$2" >/dev/null || fail "the accessibility bus launcher does not answer"
}

# heard: a reader finds the game's main window, showing, on the accessibility bus.
heard() {
    /usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" windows 2>/dev/null |
        grep -qxF "frame|Tamlo 2.4|showing"
}

start_x
# As on a desktop, the launcher knows the display, and runs before the game with both switches
# off; the accessibility bus starts when something first asks for it.
dbus-update-activation-environment DISPLAY="$DISPLAY" ||
    fail "the session bus does not take the launcher's environment"
switch IsEnabled false
[ "$turned_on" = IsEnabled ] || switch "$turned_on" false
if [ "$bus" = running ]; then
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null || fail "the launcher gives no address of the accessibility bus"
fi
new_folder
start_game
wait_main
wait_painted
# With no accessibility bus when it started, the game must not be on it until the switch is on,
# or this would show nothing. (Asking for the reader's view starts the bus and its registry, as a
# reader does.) Where the bus ran already, Qt from 6.5 joins it at once whatever the switch says.
if [ "$bus" = idle ]; then
    ! heard || fail "the game is heard with the switch off"
fi
switch "$turned_on" true
wait_for "a reader to hear the game after $turned_on was turned on ($bus bus)" heard
controls=$(/usr/bin/python3 "$E2E_DIR/atspi.py" "$GAME_PID" controls "Tamlo 2.4") ||
    fail "a reader does not find the main window's controls after $turned_on"
grep -qxF "button|New Game||focusable" <<<"$controls" ||
    fail "after $turned_on a reader finds no New Game button: $controls"
stop_game TERM
echo "$turned_on, $bus accessibility bus: heard"
