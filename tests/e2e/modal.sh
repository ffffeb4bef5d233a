#!/usr/bin/env bash
# The strip's buttons under a window manager: the results and About windows are modal and close
# with Enter, Hide minimises. Usage: modal.sh PROGRAM
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

start_x wm
new_folder
start_game
wait_main
main=$WIN
mx=$WX
my=$WY

# The button's x in the strip, the window it opens, and where that window is placed.
modals=(
    "158 260 233 $(((1280 - 260) / 2)) $(((1024 - 233) / 2)) results"
    "179 298 219 $(((1280 - 298) / 2)) $(((1024 - 219) / 2)) about"
)
for case in "${modals[@]}"; do
    read -r bx w h px py what <<<"$case"
    click $((mx + bx)) $((my + 11))
    wait_window "$w" "$h"
    dialog=$WIN
    { [ "$WX" -eq "$px" ] && [ "$WY" -eq "$py" ]; } ||
        fail "the $what window is at ($WX,$WY), not at ($px,$py)"
    # The main window's Close must be blocked; the Return after it is handled only after the click
    # is, so the program is still there to see once the window has gone.
    click $((mx + 221)) $((my + 11))
    press_key "$dialog" Return
    wait_for "Enter to close the $what window" no_window "$w" "$h"
    game_running || fail "the main window's Close acted while the $what window was open"
    find_window 236 273 || fail "the main window went away with the $what window"
done
[ ! -e "$GAME_DIR/list.dat" ] || fail "list.dat was written while no Close was accepted"

click $((mx + 200)) $((my + 11))
wait_for "Hide to minimise the main window" no_window 236 273
xdotool windowactivate "$main"
wait_main
{ [ "$WX" -eq "$mx" ] && [ "$WY" -eq "$my" ]; } ||
    fail "restored after Hide at ($WX,$WY), not where it was ($mx,$my)"
echo "PASS: results and About windows modal, placed, closed by Enter; Hide minimises"
