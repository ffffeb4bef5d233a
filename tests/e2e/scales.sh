#!/usr/bin/env bash
# At scales other than 1, in device pixels: the main window and About open at the exact centre of
# the screen, About opens again where it was left, and the strip drags from exactly its own device
# pixels. Usage: scales.sh PROGRAM [wm]
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

start_x "${2:-}"

# A scale in hundredths, then the strip's first and last device column and row: a device pixel
# belongs to the logical pixel that holds its centre, the one that paints it. Logically the strip
# runs from column 1 to 148 and from row 1 to 24.
scales=(
    "100 1 148 1 24"
    "125 1 185 1 30"
    "150 1 222 1 36"
    "175 2 260 2 43"
    "200 2 297 2 49"
)

# only_window: sets WIN, WX, ... to the program's one visible window.
only_window() {
    local windows
    windows=$(visible_windows)
    [ "$(wc -w <<<"$windows")" -eq 1 ] && WIN=$windows && geometry "$WIN"
}

# other_window WID: sets WIN, WX, ... to a visible window of the program other than WID.
other_window() {
    local w
    for w in $(visible_windows); do
        if [ "$w" != "$1" ] && geometry "$w"; then
            WIN=$w
            return 0
        fi
    done
    return 1
}

# at WID X Y: the window's top-left is exactly there.
at() {
    geometry "$1" && [ "$WX" -eq "$2" ] && [ "$WY" -eq "$3" ]
}

# centred WHAT: the window WX, WY, WW x WH is at the centre of the 1280 x 1024 screen, rounded
# down as at scale 1.
centred() {
    local x=$(((1280 - WW) / 2)) y=$(((1024 - WH) / 2))
    { [ "$WX" -eq "$x" ] && [ "$WY" -eq "$y" ]; } ||
        fail "at scale $scale the $1 ($WW x $WH) opens at ($WX,$WY), not at ($x,$y)"
}

# gesture X Y DX DY: a real left drag from the screen point X, Y by DX, DY, in ten steps.
gesture() {
    local step
    pointer_to "$1" "$2"
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        pointer_to $(($1 + $3 * step / 10)) $(($2 + $4 * step / 10))
    done
    xdotool mouseup 1
}

# scaled LOGICAL: the device pixel of a logical coordinate at this scale.
scaled() {
    echo $(($1 * hundredths / 100))
}

for row in "${scales[@]}"; do
    read -r hundredths left right top bottom <<<"$row"
    scale=$(printf '%d.%02d' $((hundredths / 100)) $((hundredths % 100)))
    new_folder
    start_game QT_SCALE_FACTOR="$scale"
    wait_for "the main window at scale $scale" only_window
    main=$WIN
    centred "main window"
    ex=$WX
    ey=$WY

    # Where the press goes (relative to the window) and whether the drag from there moves the
    # window. After a press that must not, a drag from the strip's middle the other way shows it
    # did not: the program handles the input in order, and had the press moved the window, the
    # two drags would bring it back where it was.
    mx=$((right / 2))
    my=$(((top + bottom) / 2))
    drags=(
        "$left $my moves" "$((left - 1)) $my stays"
        "$right $my moves" "$((right + 1)) $my stays"
        "$mx $top moves" "$mx $((top - 1)) stays"
        "$mx $bottom moves" "$mx $((bottom + 1)) stays"
    )
    # Back and forth, so that the window stays on the screen.
    sign=1
    for case in "${drags[@]}"; do
        read -r x y outcome <<<"$case"
        dx=$((100 * sign))
        dy=$((80 * sign))
        gesture $((ex + x)) $((ey + y)) "$dx" "$dy"
        if [ "$outcome" = moves ]; then
            ex=$((ex + dx))
            ey=$((ey + dy))
            sign=$((-sign))
            wait_for "at scale $scale a drag from ($x,$y) to move the window to ($ex,$ey)" \
                at "$main" "$ex" "$ey"
        else
            gesture $((ex + mx)) $((ey + my)) $((-dx)) $((-dy))
            ex=$((ex - dx))
            ey=$((ey - dy))
            wait_for "at scale $scale the window at ($ex,$ey): a drag from ($x,$y) moved it" \
                at "$main" "$ex" "$ey"
        fi
    done

    # About (the strip button at 170 to 188): centred, dragged, closed and opened again where it was left.
    click $((ex + $(scaled 179))) $((ey + $(scaled 11)))
    wait_for "About at scale $scale" other_window "$main"
    about=$WIN
    centred "About window"
    ax=$((WX + 100))
    ay=$((WY + 80))
    gesture $((WX + $(scaled 40))) $((WY + $(scaled 12))) 100 80
    wait_for "at scale $scale About to be dragged to ($ax,$ay)" at "$about" "$ax" "$ay"
    press_key "$about" Return
    wait_for "Enter to close About at scale $scale" only_window
    click $((ex + $(scaled 179))) $((ey + $(scaled 11)))
    wait_for "About again at scale $scale" other_window "$main"
    { [ "$WX" -eq "$ax" ] && [ "$WY" -eq "$ay" ]; } ||
        fail "at scale $scale About opens again at ($WX,$WY), not where it was left ($ax,$ay)"
    at "$main" "$ex" "$ey" || fail "at scale $scale the main window moved to ($WX,$WY)"
    stop_game TERM
done
echo "PASS: centred and dragged in device pixels at scales 1 to 2"
