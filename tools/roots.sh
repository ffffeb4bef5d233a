#!/usr/bin/env bash
# Runs the README's test command as a new user would: in fresh roots of other Debian releases, as
# root, from a copy of this clone's tracked files. Usage: tools/roots.sh [RELEASE...]
# (default: trixie sid). Each root is made once with debootstrap and kept as a tarball in
# ROOTS_CACHE (default ~/.cache/tamlo-roots), made again when older than a week; a run unpacks a
# copy, so every run starts from the bare release. Logs go to ROOTS_LOGS (default build/roots).
# Needs root, debootstrap and unshare.
set -euo pipefail
cd "$(dirname "$0")/.."

releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(trixie sid)
cache=${ROOTS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tamlo-roots}
logs=${ROOTS_LOGS:-$PWD/build/roots}
work=${ROOTS_WORK:-/var/tmp}

[ "$(id -u)" -eq 0 ] || { echo "$0: run as root (debootstrap and chroot need it)" >&2; exit 1; }
command -v debootstrap >/dev/null 2>&1 || bash tools/deps.sh roots

# The Debian mirror this machine's apt already uses.
mirror=${ROOTS_MIRROR:-$(apt-cache policy |
    awk '/^ *release .*[ ,]o=Debian,.*l=Debian,/ && !/n=[^,]*-/ { print url; exit } { url = $2 }')}
[ -n "$mirror" ] || { echo "$0: no Debian mirror in apt's sources; set ROOTS_MIRROR" >&2; exit 1; }

valid_until=
eval "$(apt-config shell valid_until Acquire::Check-Valid-Until)"

mkdir -p "$cache" "$logs"
# The sources as they are tracked, without .git: what a clone holds.
sources=$(mktemp "$work/tamlo-sources.XXXXXX.tar")
trap 'rm -f "$sources"' EXIT
git ls-files -z | tar --null -T - -cf "$sources"

# fresh_tarball RELEASE: the cached bare root, made again when missing or a week old.
fresh_tarball() {
    local tarball="$cache/$1.tar.gz" tmp
    if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
        tmp=$(mktemp -d "$work/tamlo-debootstrap.XXXXXX")
        chmod 0755 "$tmp"
        if ! debootstrap --variant=minbase "$1" "$tmp" "$mirror" >"$logs/$1-debootstrap.log" 2>&1; then
            rm -rf "$tmp"
            return 1
        fi
        tar -C "$tmp" -czf "$tarball.new" . && mv "$tarball.new" "$tarball"
        rm -rf "$tmp"
    fi
    echo "$tarball"
}

# in_root RELEASE: unpacks a fresh copy and runs the README's steps in it, as root. The mounts
# and every process started inside live in namespaces of their own, gone when the run ends.
in_root() {
    local release=$1 tarball root status=0
    tarball=$(fresh_tarball "$release") || { echo "debootstrap failed"; return 1; }
    root=$(mktemp -d "$work/tamlo-root-$release.XXXXXX")
    tar -C "$root" -xzf "$tarball"
    chmod 0755 "$root" # the root's "/", from a mktemp folder: every user of the tests passes it
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # A mirror that serves a frozen snapshot (this machine's apt is told so) has expired Release
    # files for unstable; the root's apt is told the same.
    [ "$valid_until" != false ] ||
        echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99roots-mirror"
    mkdir -p "$root/root/tamlo"
    tar -C "$root/root/tamlo" -xf "$sources"
    unshare --mount --pid --fork --propagation private bash -c '
        root=$1
        # A mount of its own, so that "/" in the root is a mount point as on a machine (a test
        # makes its mounts private from there).
        mount --bind "$root" "$root"
        mount -t proc proc "$root/proc"
        mount -t sysfs sys "$root/sys"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
        exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "
            set -e
            s=\$(date +%s)
            apt-get update -q && apt-get install -y -q make
            cd /root/tamlo
            make deps-test
            echo \"set-up: \$((\$(date +%s) - s)) s\"
            make test
            echo \"whole run: \$((\$(date +%s) - s)) s\"
        "' roots "$root" || status=$?
    rm -rf "$root"
    return $status
}

pids=()
for release in "${releases[@]}"; do
    in_root "$release" >"$logs/$release.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!releases[@]}"; do
    release=${releases[$i]}
    if wait "${pids[$i]}"; then verdict=passed; else verdict=FAILED; failed=1; fi
    log="$logs/$release.log"
    setup=$(sed -n 's/^set-up: //p' "$log")
    whole=$(sed -n 's/^whole run: //p' "$log")
    tests=$(sed -n 's/^[0-9]*% tests passed, //p' "$log" | tail -n 1)
    skipped=$(sed -n '/tests did not run/,/^$/p' "$log" | grep -c 'Skipped' || true)
    echo "$release: $verdict (set-up ${setup:-?}; tests: ${tests:-none ran}, $skipped skipped;" \
        "whole run ${whole:-?}; log $log)"
    if [ $verdict != passed ]; then
        if grep -q 'tests FAILED' "$log"; then
            sed -n '/tests FAILED/,/^Errors while/p' "$log"
        else
            tail -n 8 "$log"
        fi | sed 's/^/    /'
    fi
done
exit $failed
