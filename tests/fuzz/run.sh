#!/usr/bin/env bash
# run.sh FUZZER SEEDS CORPUS SECONDS: fuzzes the loader for that long, the corpus seeded from the
# fixtures; with 0 seconds, runs each seed once instead. Leaks count as failures.
set -euo pipefail
fuzzer=$1 seeds=$2 corpus=$3 seconds=${4:-60}
# Each input is saved and synced: on tmpfs where there is one. Removed at the end.
scratch=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")" \
    tamlo-fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
if [ "$seconds" = 0 ]; then
    exec "$fuzzer" "$seeds"/*
fi
mkdir -p "$corpus"
cp -n "$seeds"/* "$corpus"/
"$fuzzer" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 "$corpus"
