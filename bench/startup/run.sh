#!/usr/bin/env bash
# The real program's start-up on Xvfb, measured from outside by firstframe: time to its first
# mapped window, to that window's first painted frame, and its peak resident memory. One unmeasured
# run first fills the font caches; the medians of the warm runs are printed.
# Usage: bench/startup/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=${1:-build}
runs=${2:-5}
program=$(realpath "$build/zembrolt")
here=$(cd "$(dirname "$0")" && pwd)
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

cc -O2 -Wall -Wextra -o "$work/firstframe" "$here/firstframe.c" -lX11
# A folder of its own: no list.dat, so no message delays the window.
cp "$program" "$work/"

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

cd "$work"
./firstframe -- ./zembrolt >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do
    ./firstframe -- ./zembrolt 2>/dev/null >>runs.txt
done

median() {
    sed -n "s/.*$1=\([-0-9.]*\).*/\1/p" runs.txt | sort -n | sed -n "$(((runs + 1) / 2))p"
}
echo "startup (median of $runs warm runs on Xvfb):" \
    "map_ms=$(median map_ms) frame_ms=$(median frame_ms) rss_kb=$(median rss_kb)"
