#!/usr/bin/env bash
# The game on a real Wayland compositor, shown in a window of an X server so that xdotool's
# pointer and keys reach it as real input: while the results window or About is open, a click on the main window
# must leave the keyboard with it, so that Return still closes it. Usage:
# wayland_modal.sh PROGRAM mutter|kwin. Exits 77 when that compositor or Qt's Wayland plugin is
# missing.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

compositor=$2
skip() {
    echo "SKIP: $*"
    exit 77
}
case "$compositor" in
mutter) command -v mutter >/dev/null || skip "mutter is not installed" ;;
kwin) command -v kwin_wayland >/dev/null || skip "kwin_wayland is not installed" ;;
*) fail "unknown compositor $compositor" ;;
esac
# Qt's Wayland plugin: libqwayland-generic.so and -egl.so up to Qt 6.10, one libqwayland.so after.
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)
compgen -G "$qt_plugins/platforms/libqwayland*.so" >/dev/null ||
    skip "Qt's Wayland plugin (qt6-wayland) is missing"

start_x
socket=tamlo-$compositor
E2E_LOGS="$E2E_WORK/compositor.log $E2E_WORK/pipewire.log $E2E_WORK/wireplumber.log"
# The compositor shows its output as a window at the X server's origin, of at least this size.
ow=800
oh=600
case "$compositor" in
mutter)
    # mutter up to 48 shows its output as a window of the X server (--nested); later ones only
    # through their development kit, whose viewer shows the screen of a headless mutter, sent
    # through PipeWire, in a window of the X server and passes the input on.
    if mutter --help 2>&1 | grep -q -- '--nested'; then
        mutter --nested --no-x11 --wayland-display="$socket" \
            >"$E2E_WORK/compositor.log" 2>&1 &
    elif mutter --help 2>&1 | grep -q -- '--devkit'; then
        # Its parts are the test tools' (tools/deps.sh): missing, they fail the test.
        for tool in pipewire wireplumber; do
            command -v "$tool" >/dev/null || fail "mutter's development kit needs $tool"
        done
        pipewire >"$E2E_WORK/pipewire.log" 2>&1 &
        E2E_HELPERS+=" $!"
        wait_for "PipeWire's socket" test -S "$XDG_RUNTIME_DIR/pipewire-0"
        # The session manager links the screen's stream to the viewer.
        wireplumber >"$E2E_WORK/wireplumber.log" 2>&1 &
        E2E_HELPERS+=" $!"
        mutter --devkit --no-x11 --wayland-display="$socket" \
            >"$E2E_WORK/compositor.log" 2>&1 &
    else
        fail "this mutter runs neither nested nor with its development kit: $(mutter --version)"
    fi
    ;;
kwin)
    kwin=$(command -v kwin_wayland)
    # Debian gives kwin_wayland a file capability; where the process may not hold it (a
    # container), the kernel refuses to start it, and a copy without the capability runs.
    # The copy keeps the name, by which kwin finds its own platform plugin.
    if ! "$kwin" --version >/dev/null 2>&1; then
        mkdir "$E2E_WORK/kwin"
        cp "$kwin" "$E2E_WORK/kwin/kwin_wayland"
        kwin="$E2E_WORK/kwin/kwin_wayland"
    fi
    "$kwin" --x11-display "$DISPLAY" --socket="$socket" --width $ow \
        --height $oh >"$E2E_WORK/compositor.log" 2>&1 &
    ;;
esac
E2E_WM=$!

# output_window: the compositor's window on the X server, or that of its viewer (a child).
output_window() {
    local pid
    for pid in "$E2E_WM" $(pgrep -P "$E2E_WM"); do
        xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null || true
    done | head -n 1
}

# shot FILE.ppm: what the output shows; its points are the X server's (no compression: quick).
shot() {
    import -window "$output" "$1"
}

# The output is ready once it is a window at the origin of its full size that shows the screen:
# mutter paints a background, and until then its output (or its viewer, until the stream reaches
# it) is of one colour; kwin's screen is black.
compositor_ready() {
    kill -0 "$E2E_WM" 2>/dev/null ||
        fail "$compositor ended at start: $(tail -n 5 "$E2E_WORK/compositor.log")"
    [ -S "$XDG_RUNTIME_DIR/$socket" ] || return 1
    output=$(output_window)
    [ -n "$output" ] && geometry "$output" || return 1
    [ "$WX" -eq 0 ] && [ "$WY" -eq 0 ] && [ "$WW" -ge "$ow" ] && [ "$WH" -ge "$oh" ] || return 1
    [ "$compositor" = mutter ] || return 0
    shot "$E2E_WORK/output.ppm"
    [ "$(convert "$E2E_WORK/output.ppm" -format %k info:)" -gt 1 ]
}
wait_for "$compositor to show its output" compositor_ready
ow=$WW
oh=$WH

# The pointer rests near the output's far corner between the steps: the compositor draws it, and
# the same picture in every shot then cancels out of their differences. (Not at the very edge:
# mutter's viewer has a border, where the pointer leaves the screen it shows.)
park() {
    pointer_to $((ow - 20)) $((oh - 20))
    wait_for "the screen to settle" settled
}

# mask_box ARGUMENT...: prints the box (W H X Y) of the white in the mask that convert makes from
# the arguments, nothing when there is none. What no 15 x 15 square fits in does not count: the
# pointer, which the compositor draws, and under load may not have drawn yet where it rests.
mask_box() {
    local box
    box=$(convert "$@" -morphology Open Square:7 -format '%@' info: 2>/dev/null)
    [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    [ "${BASH_REMATCH[1]}" -gt 0 ] && [ "${BASH_REMATCH[2]}" -gt 0 ] || return 0
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}

# changed_box A B: prints the box where two shots differ, nothing when they do not. A pixel
# differs when one of its channels does; mutter dithers its background anew at each frame: slight
# differences do not count.
changed_box() {
    mask_box "$1" "$2" -compose difference -composite -separate -evaluate-sequence max -threshold 8%
}

# appeared_box A B: prints the box of what B shows over A, nothing when it shows nothing new.
# Where B shows its bare background (the colour of its corner) nothing appeared: a compositor may
# draw on an empty screen what goes once a window shows (kwin 6.7 its pointer, many times its
# size, over a quarter of the screen).
appeared_box() {
    local background
    background=$(convert "$2" -format '%[pixel:p{0,0}]' info:)
    mask_box "$1" "$2" -compose difference -composite -separate -evaluate-sequence max \
        -threshold 8% \( "$2" \( +clone -fill "$background" -colorize 100 \) \
        -compose difference -composite -separate -evaluate-sequence max -threshold 8% \) \
        -compose multiply -composite
}

# box_of SIZE_W SIZE_H BEFORE: shoots until the shot shows a box of at least that size over
# BEFORE; sets BW BH BX BY.
box_of() {
    shot "$E2E_WORK/now.ppm"
    local box
    box=$(appeared_box "$3" "$E2E_WORK/now.ppm")
    [ -n "$box" ] || return 1
    read -r BW BH BX BY <<<"$box"
    [ "$BW" -ge "$1" ] && [ "$BH" -ge "$2" ]
}

# settled: the screen shows the same after a moment (the compositor has drawn what it had to).
settled() {
    shot "$E2E_WORK/still.ppm"
    sleep 0.2
    same_as "$E2E_WORK/still.ppm"
}

# same_as SHOT: the screen now shows SHOT again.
same_as() {
    shot "$E2E_WORK/now.ppm"
    [ -z "$(changed_box "$1" "$E2E_WORK/now.ppm")" ]
}

park
cp "$E2E_WORK/still.ppm" "$E2E_WORK/empty.ppm"
new_folder
(cd "$GAME_DIR" && exec env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
    ./zembrolt) 2>"$GAME_DIR/stderr.log" &
GAME_PID=$!
wait_for "the main window on $compositor" box_of 236 273 "$E2E_WORK/empty.ppm"
[ -z "${E2E_SETGID:-}" ] || no_group_kept
{ [ "$BW" -eq 236 ] && [ "$BH" -eq 273 ]; } ||
    fail "the main window shows as $BW x $BH, not 236 x 273"
mx=$BX
my=$BY
park
cp "$E2E_WORK/still.ppm" "$E2E_WORK/main.ppm"

# inside X Y W H BOX_X BOX_Y: the point lies in that box.
inside() {
    [ "$1" -ge "$5" ] && [ "$1" -lt $(($5 + $3)) ] && [ "$2" -ge "$6" ] && [ "$2" -lt $(($6 + $4)) ]
}

# The button's x in the main window's strip, the window it opens, its size.
modals=(
    "158 results 260 233"
    "179 About 298 219"
)
for case in "${modals[@]}"; do
    read -r bx what w h <<<"$case"
    click $((mx + bx)) $((my + 11))
    park
    wait_for "the $what window to open" box_of $((w - 20)) $((h - 20)) "$E2E_WORK/main.ppm"
    # The compositor places it, and may lay it over the main window: click a part of the main
    # window that it leaves bare (the strip's title, the counters, the bottom edge).
    target=
    for point in "40 8" "40 40" "118 266"; do
        read -r px py <<<"$point"
        if ! inside $((mx + px)) $((my + py)) "$BW" "$BH" "$BX" "$BY"; then
            target="$((mx + px)) $((my + py))"
            break
        fi
    done
    [ -n "$target" ] || fail "the $what window covers every part of the main window to click"
    park
    cp "$E2E_WORK/still.ppm" "$E2E_WORK/open.ppm"
    # As a player clicks, the button stays down a moment. mutter grants an activation only when
    # it is asked with the press's serial (or the keyboard's entry), and Qt asks with its latest
    # event's: with press and release arriving together, that is the release.
    read -r px py <<<"$target"
    pointer_to "$px" "$py"
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    park
    same_as "$E2E_WORK/open.ppm" || fail "the click on the blocked main window changed the screen"
    xdotool key Return
    wait_for "Return, after a click on the main window, to close the $what window" \
        same_as "$E2E_WORK/main.ppm"
    game_running || fail "the game ended with the $what window"
done
echo "PASS: on $compositor the results window and About kept the keyboard after a click on the" \
    "main window; Return closed them"
