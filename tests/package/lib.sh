# shellcheck shell=bash
# What the package tests share; sourced with the source folder as $1. Sets source_dir, and work,
# a scratch folder removed on exit.
set -euo pipefail
# shellcheck disable=SC2034 # for the scripts that source this
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A folder to put first on PATH for a git that is not there, as on a fresh Debian.
without_git=$work/nogit
mkdir "$without_git"
printf '#!/bin/sh\necho "git: command not found" >&2\nexit 127\n' >"$without_git/git"
chmod +x "$without_git/git"
