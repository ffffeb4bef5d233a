#!/usr/bin/env bash
# Every benchmark: the game core's, when it is built, then the program's start-up.
# Usage: bench/run.sh [BUILD_DIR]
set -euo pipefail

build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
if [ -x "$build/bench/game/bench_game" ]; then
    "$build/bench/game/bench_game"
else
    echo "bench_game is not built in $build; skipping the game core's benchmark"
fi
bash "$here/startup/run.sh" "$build"
