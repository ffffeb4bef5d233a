#!/usr/bin/env bash
# Every benchmark, in a session of its own: a scratch home, a session bus with the accessibility
# bus running and accessibility off, a private Xvfb and, for Wayland, a headless weston. The game
# core's; a Close's save while another instance saves the same table; start-up against the floor on
# X11 on all cores and on two, and on Wayland, with each ratio's 95 % interval; where Tamlo's
# start-up goes; a move on screen and the wake-ups at rest; many games in one run, offscreen and on
# X11. Ends with the start-up goals and a verdict on each where its interval allows one.
# Usage: bench/run.sh [BUILD_DIR] [RUNS] (30 turns by default: whole cycles of the orders below)
#   BASE=COMMIT in the environment also times the program built from that commit, in the same
#   turns as this tree's (an A/B of a change against the tree before it).
set -euo pipefail

build=$(realpath "${1:-build}")
runs=${2:-30}
sources=$(cd "$(dirname "$0")/.." && pwd)
startup=$build/bench/startup
work=$(mktemp -d)
started=() # what this script started and ends, in the order started
cleanup() {
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The program of another commit, built once into the build folder.
base=
if [ -n "${BASE:-}" ]; then
    commit=$(git -C "$sources" rev-parse --verify --quiet "$BASE^{commit}") || {
        echo "BASE: no commit $BASE" >&2
        exit 2
    }
    base=$build/bench-base/$commit
    if [ ! -x "$base/build/zembrolt" ]; then
        echo "Building the program at $BASE..." >&2
        rm -rf "$base"
        mkdir -p "$base/src"
        git -C "$sources" archive "$commit" | tar -x -C "$base/src"
        type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
        cmake -S "$base/src" -B "$base/build" -DCMAKE_BUILD_TYPE="${type:-RelWithDebInfo}" \
            -DTAMLO_TESTS=OFF >/dev/null
        cmake --build "$base/build" --target zembrolt -j "$(nproc)" >/dev/null
    fi
fi

"$build/bench/game/bench_game"
echo
"$build/bench/save/closewhilesaving"

# Nothing of the player's session: a home, a runtime folder and a display of the run's own.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share \
    XDG_STATE_HOME=$HOME/.local/state
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_ACCESSIBILITY \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_SCALE_FACTOR QT_QPA_PLATFORMTHEME

# until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, for at most SECONDS.
until_ok() {
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || {
            echo "$what" >&2
            exit 1
        }
        sleep 0.05
    done
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
until_ok 10 "Xvfb did not start" grep -q . "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY QT_QPA_PLATFORM=xcb

# The session bus, as a desktop has it: the accessibility bus's launcher already running (it
# publishes the bus on the display), accessibility off. Without a bus, every Qt start would
# launch a daemon of its own and leave it behind.
dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --fork --print-pid=3 \
    3>"$work/bus.pid" >/dev/null
started+=("$(cat "$work/bus.pid")")
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
a11y() { dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus "$@"; }
a11y org.a11y.Bus.GetAddress >/dev/null
a11y org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:false >/dev/null
a11y org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled |
    grep -q 'boolean false' || {
    echo "accessibility does not stay off" >&2
    exit 1
}

# Each program in a folder of its own, as a player has it: a list.dat of one 24-byte record
# ("Ann", 57 clicks, 3 seconds), or a 1 GiB sparse one.
declare -A program=(
    [floor]=$startup/floor
    [tamlo]=$build/zembrolt
    [big]=$build/zembrolt
    [marks]=$startup/zembrolt_marks
    [floor-marks]=$startup/floor_marks
)
[ -z "$base" ] || program[base]=$base/build/zembrolt
for who in "${!program[@]}"; do
    mkdir -p "$work/$who"
    case $who in floor*) ;; *) printf '\003Ann\0\0\0\0\0\0\0\0\0\0\0\0\071\0\0\0\003\0\0\0' \
        >"$work/$who/list.dat" ;; esac
done
[ "$(stat -c %s "$work/tamlo/list.dat")" = 24 ] || {
    echo "the one-record list.dat is not 24 bytes" >&2
    exit 1
}
truncate -s 1G "$work/big/list.dat"

# start KIND WHO [TOOL OPTIONS...]: one start of WHO's program measured by firstframe (KIND x11,
# x11two) or firstbuffer (wayland), its line added to KIND-WHO.txt ("failed" if it printed none).
# The program is a fresh copy each time: where its pages land in memory changes its speed by a
# few per cent, the same way for every start of one copy, so that reusing one copy would add an
# offset of its own that no count of turns averages out.
start() {
    local kind=$1 who=$2 tool=$startup/firstframe line exe
    shift 2
    [ "$kind" = wayland ] && tool=$startup/firstbuffer
    exe=$(basename "${program[$who]}")
    rm -f "$work/$who/$exe"
    cp "${program[$who]}" "$work/$who/"
    local env=()
    case $who in *marks) env=(LD_PRELOAD="$startup/libstartup_probe.so") ;; esac
    line=$(cd "$work/$who" && env "${env[@]}" "$tool" "$@" -- "./$exe" 2>>"$work/$kind-$who.err") ||
        true
    echo "${line:-failed}" >>"$work/$kind-$who.txt"
}

# order N T: the order of the N programs in turn T. Over N turns (2 N when N is odd) each program
# starts right after each other one equally often, and at each place in the turn equally often,
# so that what a start leaves behind for the next weighs on all alike.
order() {
    local n=$1 t=$2 j
    local -a first=(0) o=()
    for ((j = 1; j < n; j++)); do
        if ((j % 2)); then first+=($(((j + 1) / 2))); else first+=($((n - j / 2))); fi
    done
    for ((j = 0; j < n; j++)); do o+=($(((first[j] + t) % n))); done
    if ((n % 2 && (t / n) % 2)); then
        for ((j = n - 1; j >= 0; j--)); do echo "${o[j]}"; done
    else
        printf '%s\n' "${o[@]}"
    fi
}

# turns KIND "WHO..." [TOOL OPTIONS...]: one unmeasured start of each (it fills the caches), then
# RUNS turns in which each starts once.
turns() {
    local kind=$1 who k
    local -a all
    read -r -a all <<<"$2"
    shift 2
    for who in "${all[@]}"; do
        start "$kind" "$who" "$@"
        rm "$work/$kind-$who.txt" "$work/$kind-$who.err"
    done
    for ((i = 0; i < runs; i++)); do
        for k in $(order ${#all[@]} "$i"); do
            start "$kind" "${all[$k]}" "$@"
        done
    done
}

contenders="floor tamlo big${base:+ base}"
turns x11 "$contenders marks floor-marks"
turns x11two "floor tamlo${base:+ base}" -c 0,1
wayland=
if command -v weston >/dev/null; then
    weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 --idle-time=0 \
        --no-config --socket=tamlo-bench --log="$work/weston.log" &
    weston=$!
    started+=("$weston")
    until_ok 10 "weston did not start" test -S "$XDG_RUNTIME_DIR/tamlo-bench"
    WAYLAND_DISPLAY=tamlo-bench QT_QPA_PLATFORM=wayland turns wayland "floor tamlo${base:+ base}"
    kill "$weston"
    wayland=yes
fi

# field KEY FILE: the value of KEY in each line of FILE, "-" where it has none.
field() {
    awk -v k="$1=" '{ v = "-"; for (i = 1; i <= NF; i++) if (index($i, k) == 1) v = substr($i, length(k) + 1); print v }' "$2"
}
# The median of the values that are measurements (failures are "-" or negative), the lower of
# the middle two of an even count, as written.
median() {
    grep -v '^-' | sort -g | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "-" }'
}
# ratio KIND KEY A B: the median of the turns' ratios A / B of KEY and its interval, "M LOW HIGH".
ratio() {
    paste -d ' ' <(field "$2" "$work/$1-$3.txt") <(field "$2" "$work/$1-$4.txt") |
        "$startup/ratios"
}
shown() { awk '{ if ($1 == "-") print "-"; else printf "%s [%s, %s]\n", $1, $2, $3 }'; }
row() { printf '  %-40s %22s %22s %22s\n' "$@"; }

declare -A label=(
    [floor]="floor (bare Qt window, 16 labels)"
    [tamlo]="Tamlo, 24-byte list.dat"
    [big]="Tamlo, 1 GiB sparse list.dat"
    [base]="Tamlo at ${BASE:-}"
)
# table KIND TITLE "WHO..." FRAME: medians of each, then the ratios of the turns.
table() {
    local kind=$1 frame=$4 who
    echo
    echo "$2, $runs turns (medians; ratios: the median of the turns' ratios [95 % interval])"
    row "" "$frame ms" "CPU ms" "peak RSS kB"
    for who in $3; do
        row "${label[$who]}" "$(field frame_ms "$work/$kind-$who.txt" | median)" \
            "$(field cpu_ms "$work/$kind-$who.txt" | median)" \
            "$(field rss_kb "$work/$kind-$who.txt" | median)"
    done
    pair() {
        row "$1" "$(ratio "$kind" frame_ms "$2" "$3" | shown)" \
            "$(ratio "$kind" cpu_ms "$2" "$3" | shown)" "$(ratio "$kind" rss_kb "$2" "$3" | shown)"
    }
    pair "Tamlo / floor" tamlo floor
    case " $3 " in *" big "*) pair "1 GiB list.dat / 24 bytes" big tamlo ;; esac
    case " $3 " in *" base "*) pair "this tree / the tree at $BASE" tamlo base ;; esac
}
table x11 "Start-up on X11 (Xvfb), exec to first painted frame, all cores" "$contenders" "frame"
table x11two "The same on two cores (the programs kept to CPUs 0 and 1)" \
    "floor tamlo${base:+ base}" "frame"
[ -z "$wayland" ] ||
    table wayland "Start-up on Wayland (weston, headless), exec to first buffer committed" \
        "floor tamlo${base:+ base}" "buffer"

echo
echo "Where the start-up goes (builds with timing marks, probe preloaded; medians, ms)"
steps() { # "step|median" lines of one marks build, in the order of its marks
    paste -d ' ' <(field exec_at "$work/x11-$1.txt") <(sed -n 's/^main_at //p' "$work/x11-$1.err") |
        awk '$1 != "-" {printf "%.3f\n", $2 - $1}' | median | sed 's/^/library loading (exec to main)|/'
    sed -n 's/^mark //p' "$work/x11-$1.err" | grep -v '^main|' |
        sed 's/ ([0-9]*)|/|/; s/, [0-9]*)|/)|/' |
        awk -F'|' '!($1 in seen) { seen[$1] = 1; order[++n] = $1 }
            { v[$1] = v[$1] " " $2 }
            END { for (i = 1; i <= n; i++) print order[i] "|" v[order[i]] }' |
        while IFS='|' read -r step values; do
            echo "$step|$(tr ' ' '\n' <<<"$values" | grep . | median)"
        done
    echo "first frame seen from outside|$(field frame_ms "$work/x11-$1.txt" | median)"
}
steps marks >"$work/steps-tamlo"
steps floor-marks >"$work/steps-floor"
calls() { sed -n "s/^mark $2 (\([^)]*\)).*/\1/p" "$work/x11-$1.err" | head -n 1 | sed 's/.*, //'; }
printf '  %-46s %10s %10s\n' "" "floor" "Tamlo"
paste -d '|' <(cut -d '|' -f 1 "$work/steps-tamlo") <(cut -d '|' -f 2 "$work/steps-floor") \
    <(cut -d '|' -f 2 "$work/steps-tamlo") |
    while IFS='|' read -r step f t; do
        case $step in pictures* | fonts* | font*) step="  of which $step" ;; esac
        printf '  %-46s %10s %10s\n' "$step" "$f" "$t"
    done
echo "  (calls counted at the first paint: fonts $(calls floor-marks "fonts") in the floor," \
    "$(calls marks "fonts") in Tamlo; stand-in searches $(calls floor-marks "font stand-in searches")" \
    "and $(calls marks "font stand-in searches"); pictures decoded $(calls marks "pictures") in Tamlo)"

echo
echo "A move on screen (XTEST click to changed pixels, 50 moves) and wake-ups over 30 s"
(cd "$work/floor" && "$build/bench/move/clickmove" -n 50 -i 30 -- ./floor \
    >"$work/move-floor.txt" 2>/dev/null) || true
(cd "$work/tamlo" && "$build/bench/move/clickmove" -n 50 -i 30 -h 200,11 -- ./zembrolt \
    >"$work/move-tamlo.txt" 2>/dev/null) || true
printf '  %-40s %12s %12s\n' "" "floor" "Tamlo"
for f in move_median_ms move_worst_ms rest_wakeups rest_cpu_ticks game_wakeups game_cpu_ticks \
    hidden_wakeups hidden_cpu_ticks; do
    printf '  %-40s %12s %12s\n' "$f" "$(field "$f" "$work/move-floor.txt")" \
        "$(field "$f" "$work/move-tamlo.txt")"
done

echo
echo "Ten thousand games in one run, resident memory from the first game on; then 30 s at rest" \
    "after a win (X11)"
QT_QPA_PLATFORM=offscreen "$build/bench/growth/growth" 10000 0 >"$work/growth-offscreen.txt" \
    2>/dev/null || true
"$build/bench/growth/growth" 10000 30 >"$work/growth-x11.txt" 2>/dev/null || true
printf '  %-40s %12s %12s\n' "" "offscreen" "X11"
# The first line of the two files without `head`: cat would die of SIGPIPE writing the second
# file after head left, and under pipefail that ended the whole run here.
keys=$(awk 'NR == 1' "$work/growth-x11.txt" "$work/growth-offscreen.txt" | tr ' ' '\n' |
    sed -n 's/=.*//p')
for f in $keys; do
    printf '  %-40s %12s %12s\n' "$f" "$(field "$f" "$work/growth-offscreen.txt")" \
        "$(field "$f" "$work/growth-x11.txt")"
done

echo
echo "Goals, Tamlo / floor: a verdict only where the 95 % interval lies wholly on one side"
verdicts=()
goal() { # goal TEXT LIMIT KIND KEY
    local r verdict
    [ "$3" != wayland ] || [ -n "$wayland" ] || return 0
    r=$(ratio "$3" "$4" tamlo floor)
    verdict=$(awk -v limit="$2" '{ if ($1 == "-") print "not measured"; else if ($3 <= limit) print "met";
        else if ($2 > limit) print "not met"; else print "undecided" }' <<<"$r")
    verdicts+=("$verdict")
    printf '  %-40s %12s %22s   %s\n' "$1" "at most $2" "$(shown <<<"$r")" "$verdict"
}
goal "X11 first frame, all cores" 1.00 x11 frame_ms
goal "X11 CPU to first frame, all cores" 1.05 x11 cpu_ms
goal "X11 first frame, two cores" 1.00 x11two frame_ms
goal "X11 CPU to first frame, two cores" 1.05 x11two cpu_ms
goal "X11 peak memory" 1.10 x11 rss_kb
goal "Wayland first buffer" 0.55 wayland frame_ms
goal "Wayland peak memory" 0.45 wayland rss_kb
[ -n "$wayland" ] || echo "  Wayland: not measured (no weston on this machine)"
for v in met "not met" undecided; do
    n=0
    for x in "${verdicts[@]}"; do [ "$x" != "$v" ] || n=$((n + 1)); done
    printf '%s%d %s' "${sep:-  }" "$n" "$v"
    sep=", "
done
echo
