#!/usr/bin/env bash
# Playing with real clicks, seen on the screen: tiles slide into the empty cell only from beside
# it, the clicks are counted, and the seconds run from the first move. Usage: play.sh PROGRAM
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

start_x
new_folder
start_game
wait_main
wait_painted
shoot "$E2E_WORK/start.png"
seconds_shot "$E2E_WORK/start.png" "$E2E_WORK/seconds-start.png"

one_move first
first_empty=$EMPTY_BEFORE

seconds_run() {
    shoot "$E2E_WORK/poll.png"
    seconds_shot "$E2E_WORK/poll.png" "$E2E_WORK/seconds-now.png"
    ! same_picture "$E2E_WORK/seconds-start.png" "$E2E_WORK/seconds-now.png"
}
wait_for "the seconds counter to run after the first move" seconds_run

# The same tile back: the board is as dealt again, the counter at a third value.
one_move second
[ "$EMPTY_AFTER" = "$first_empty" ] || fail "moving back did not empty cell $first_empty again"
for p in $(seq 16); do
    cell_shot "$E2E_WORK/start.png" "$p" "$E2E_WORK/dealt.png"
    cell_shot "$E2E_WORK/second-after.png" "$p" "$E2E_WORK/back.png"
    same_picture "$E2E_WORK/dealt.png" "$E2E_WORK/back.png" ||
        fail "cell $p differs from the deal after moving a tile there and back"
done
! same_picture "$E2E_WORK/first-clicks-before.png" "$E2E_WORK/second-clicks-after.png" ||
    fail "the clicks counter shows the same after two moves as before any"
echo "PASS: a tile moved and back, blocked tiles stay, clicks counted, seconds run"
