#!/usr/bin/env bash
# Every benchmark, on a private Xvfb: the game core's; a Close's save while another instance
# saves the same table; start-up against the floor (and with a 1 GiB list.dat, and without each
# start-up measure); where Tamlo's start-up goes; a move on screen and the wake-ups at rest; ten thousand
# games in one run. Prints one table and checks the start-up targets.
# Usage: bench/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=$(realpath "${1:-build}")
runs=${2:-21}
work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$build/bench/game/bench_game"
echo
"$build/bench/save/closewhilesaving"

unset WAYLAND_DISPLAY
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
deadline=$((SECONDS + 10))
until grep -q . "$work/display"; do
    [ "$SECONDS" -lt "$deadline" ] || {
        echo "Xvfb did not start" >&2
        exit 1
    }
    sleep 0.05
done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY QT_QPA_PLATFORM=xcb

# Each program in a folder of its own, as a player has it: a list.dat of one 24-byte record
# ("Ann", 57 clicks, 3 seconds), or a 1 GiB sparse one.
# The A/B build: the program without the thread that finds the faces beside the start
# ("nothread").
mkdir -p "$work/floor" "$work/tamlo" "$work/big" "$work/nothread" "$work/marks" \
    "$work/floor-marks"
cp "$build/bench/startup/floor" "$work/floor/"
cp "$build/zembrolt" "$work/tamlo/"
cp "$build/zembrolt" "$work/big/"
cp "$build/bench/startup/zembrolt_nothread" "$work/nothread/zembrolt"
truncate -s 1G "$work/big/list.dat"
printf '\003Ann\0\0\0\0\0\0\0\0\0\0\0\0\071\0\0\0\003\0\0\0' >"$work/tamlo/list.dat"
[ "$(stat -c %s "$work/tamlo/list.dat")" = 24 ] || {
    echo "the one-record list.dat is not 24 bytes" >&2
    exit 1
}
cp "$work/tamlo/list.dat" "$work/nothread/"
cp "$build/bench/startup/zembrolt_marks" "$work/marks/"
cp "$build/bench/startup/floor_marks" "$work/floor-marks/"
firstframe=$build/bench/startup/firstframe
probe=$build/bench/startup/libstartup_probe.so

field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p" "$2"; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }

# Start-up: all alternate, one warm-up each first (it fills the font caches).
tamlos=(tamlo big nothread)
for who in floor "${tamlos[@]}"; do
    exe=zembrolt
    [ "$who" = floor ] && exe=floor
    (cd "$work/$who" && "$firstframe" -- "./$exe" >/dev/null 2>&1) || true
done
for ((i = 0; i < runs; i++)); do
    (cd "$work/floor" && "$firstframe" -- ./floor 2>/dev/null >>../floor.txt)
    # The Tamlo runs take turns at going first, so that none gains from its place.
    for ((k = 0; k < ${#tamlos[@]}; k++)); do
        who=${tamlos[$(((i + k) % ${#tamlos[@]}))]}
        (cd "$work/$who" && "$firstframe" -- ./zembrolt 2>/dev/null >>"../$who.txt")
    done
    (cd "$work/marks" && LD_PRELOAD=$probe "$firstframe" -- ./zembrolt_marks \
        2>>../marks.err >>../marks.txt)
    (cd "$work/floor-marks" && LD_PRELOAD=$probe "$firstframe" -- ./floor_marks \
        2>>../floor-marks.err >>../floor-marks.txt)
done
ratio() { # median of the per-pair ratios of field $1, $2 over $3 (the floor)
    paste -d ' ' <(field "$1" "$work/$2.txt") <(field "$1" "$work/${3:-floor}.txt") |
        awk '{printf "%.3f\n", $1 / $2}' | median
}
row() { printf '%-44s %12s %12s\n' "$1" "$2" "$3"; }

echo
echo "Start-up on Xvfb, exec to first painted frame, $runs alternating runs (medians)"
row "" "frame ms" "peak RSS kB"
row "floor (bare Qt window, 16 labels)" "$(field frame_ms "$work/floor.txt" | median)" \
    "$(field rss_kb "$work/floor.txt" | median)"
row "Tamlo, 24-byte list.dat" "$(field frame_ms "$work/tamlo.txt" | median)" "$(field rss_kb "$work/tamlo.txt" | median)"
row "Tamlo, 1 GiB sparse list.dat" "$(field frame_ms "$work/big.txt" | median)" \
    "$(field rss_kb "$work/big.txt" | median)"
time_ratio=$(ratio frame_ms tamlo)
rss_ratio=$(ratio rss_kb tamlo)
row "Tamlo / floor (median of pair ratios)" "$time_ratio" "$rss_ratio"
row "Tamlo with 1 GiB list.dat / floor" "$(ratio frame_ms big)" "$(ratio rss_kb big)"
row "Tamlo with 1 GiB / with 24 bytes" "$(ratio frame_ms big tamlo)" "$(ratio rss_kb big tamlo)"

echo
echo "Start-up measures, A/B: Tamlo without each against Tamlo, in the same turns (medians)"
row "" "frame ms" "peak RSS kB"
row "faces found without the thread" "$(field frame_ms "$work/nothread.txt" | median)" \
    "$(field rss_kb "$work/nothread.txt" | median)"
row "  / floor" "$(ratio frame_ms nothread)" "$(ratio rss_kb nothread)"
row "  / Tamlo (with the thread)" "$(ratio frame_ms nothread tamlo)" "$(ratio rss_kb nothread tamlo)"

echo
echo "Where the start-up goes (builds with timing marks, probe preloaded; medians, ms)"
steps() { # "step|median" lines of one marks build, in the order of its marks
    paste -d ' ' <(field exec_at "$work/$1.txt") <(sed -n 's/^main_at //p' "$work/$1.err") |
        awk '{printf "%.3f\n", $2 - $1}' | median | sed 's/^/library loading (exec to main)|/'
    sed -n 's/^mark //p' "$work/$1.err" | grep -v '^main|' | sed 's/ ([0-9]*)|/|/; s/, [0-9]*)|/)|/' |
        awk -F'|' '!($1 in seen) { seen[$1] = 1; order[++n] = $1 }
            { v[$1] = v[$1] " " $2 }
            END { for (i = 1; i <= n; i++) print order[i] "|" v[order[i]] }' |
        while IFS='|' read -r step values; do
            echo "$step|$(tr ' ' '\n' <<<"$values" | grep . | median)"
        done
    echo "first frame seen from outside|$(field frame_ms "$work/$1.txt" | median)"
}
steps marks >"$work/steps-tamlo"
steps floor-marks >"$work/steps-floor"
calls() { sed -n "s/^mark $2 (\([^)]*\)).*/\1/p" "$work/$1.err" | head -n 1 | sed 's/.*, //'; }
printf '  %-46s %10s %10s\n' "" "floor" "Tamlo"
awk -F'|' 'NR == FNR { floor[$1] = $2; next } { print $1 "|" (($1 in floor) ? floor[$1] : "-") "|" $2; done[$1] = 1 }
    END { for (k in floor) if (!(k in done)) print k "|" floor[k] "|-" }' \
    "$work/steps-floor" "$work/steps-tamlo" |
    while IFS='|' read -r step f t; do
        case $step in pictures* | fonts* | font*) step="  of which $step" ;; esac
        printf '  %-46s %10s %10s\n' "$step" "$f" "$t"
    done
echo "  (calls counted at the first paint: fonts $(calls floor-marks "fonts") in the floor, $(calls marks "fonts") in Tamlo;" \
    "stand-in searches $(calls floor-marks "font stand-in searches") and $(calls marks "font stand-in searches");" \
    "pictures decoded $(calls marks "pictures") in Tamlo)"

echo
echo "A move on screen (XTEST click to changed pixels, 50 moves) and wake-ups over 10 s"
"$build/bench/move/clickmove" -n 50 -i 10 -- "$work/floor/floor" >"$work/move-floor.txt" 2>/dev/null
(cd "$work/tamlo" && "$build/bench/move/clickmove" -n 50 -i 10 -h 200,11 -- ./zembrolt \
    >"$work/move-tamlo.txt" 2>/dev/null)
row "" "floor" "Tamlo"
for f in move_median_ms move_worst_ms rest_wakeups rest_cpu_ticks game_wakeups game_cpu_ticks \
    hidden_wakeups hidden_cpu_ticks; do
    row "$f" "$(field "$f" "$work/move-floor.txt")" "$(field "$f" "$work/move-tamlo.txt")"
done

echo
echo "Ten thousand games in one run (offscreen), then 10 s at rest after a win (Xvfb)"
QT_QPA_PLATFORM=offscreen "$build/bench/growth/growth" 10000 0 2>/dev/null | tr ' ' '\n' |
    sed 's/=/ /' | xargs printf '  %-40s %12s\n'
"$build/bench/growth/growth" 1 10 2>/dev/null | tr ' ' '\n' | grep '^won_' | sed 's/=/ /' |
    xargs printf '  %-40s %12s\n'

echo
ok=1
awk -v r="$time_ratio" 'BEGIN { exit !(r <= 1.05) }' || ok=0
awk -v r="$rss_ratio" 'BEGIN { exit !(r <= 1.10) }' || ok=0
echo "targets (first frame at most 1.05 x the floor, peak memory at most 1.10 x): $([ $ok = 1 ] && echo met || echo NOT met)"
