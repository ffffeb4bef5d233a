#!/usr/bin/env bash
# Only the main window's Close button writes list.dat; every other ending leaves it as it was.
# Usage: ending.sh PROGRAM
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

start_x wm

declare -A content
content[empty]=
content[two]="$(record 'Ann' 3 57 3)$(record '\321\350\354\340 fifteen' 12 -1 2147483647)"
for i in 1 2 3 4 5 6 7 8 9; do
    content[nine]+=$(record "player $i" 8 $((100 + i)) $((10 * i)))
done
content[ten]="${content[nine]}$(record 'one too many' 12 999 999)"

# How the program ends, list.dat before ("none": no file), and list.dat after it has ended.
endings=(
    "close none empty"
    "close two two"
    "close ten nine"
    "sigterm none none"
    "sigterm ten ten"
    "wmclose ten ten"
)
for case in "${endings[@]}"; do
    read -r how before after <<<"$case"
    echo "case: $how, list.dat $before before" >&2
    if [ "$before" = none ]; then
        new_folder
    else
        new_folder "${content[$before]}"
    fi
    start_game
    wait_main
    case $how in
    close)
        click $((WX + 221)) $((WY + 11))
        wait_exit 0
        ;;
    sigterm)
        stop_game TERM
        ;;
    wmclose)
        press_key "$WIN" alt+F4
        wait_exit 0
        ;;
    esac
    case $after in
    none) [ ! -e "$GAME_DIR/list.dat" ] || fail "$how with no list.dat created one" ;;
    *) same_bytes "${content[$after]}" || fail "$how from \"$before\" did not leave \"$after\"" ;;
    esac
    leftovers=$(find "$GAME_DIR" -mindepth 1 -not -name zembrolt -not -name list.dat \
        -not -name stderr.log)
    [ -z "$leftovers" ] || fail "$how left beside the program: $leftovers"
done
echo "PASS: ${#endings[@]} endings, list.dat written by Close only"
