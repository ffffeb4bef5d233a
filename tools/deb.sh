#!/usr/bin/env bash
# Builds the Debian package, source and binary, from a copy of the sources, so that the tree stays
# as it is, and leaves the .deb in OUT (the rest, with the .changes, in OUT/deb-build).
# Usage: tools/deb.sh OUT
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
work="$out/deb-build"
copy="$work/tamlo-${version%-*}"
rm -rf "$work"
mkdir -p "$copy"

# The tracked files as they are now in the clone, without anything a build or a test left there,
# and with git or without it never the repository.
bash "$source_dir/tools/projectfiles.sh" "$source_dir" "$out" |
    tar -C "$source_dir" --null --no-recursion -T - --ignore-failed-read -cf - 2>/dev/null |
    tar -C "$copy" -xf -

# The upstream tarball of the source package, the same bytes from the same files.
upstream=tamlo_${version%-*}.orig.tar.xz
mtime=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
tar -C "$work" --exclude="${copy##*/}/debian" --sort=name --mtime="@$mtime" --owner=0 --group=0 \
    --numeric-owner --mode=go-w,a+rX -cf - "${copy##*/}" | xz -9 >"$work/$upstream"

echo "Building the package in $work (its log: $work/build.log)"
if ! (cd "$copy" &&
    DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" \
        dpkg-buildpackage -us -uc) >"$work/build.log" 2>&1; then
    tail -n 30 "$work/build.log" >&2
    echo "The package did not build; the whole log is $work/build.log" >&2
    exit 1
fi
rm -f "$out"/tamlo_*.deb
cp "$work"/tamlo_*.deb "$out/"
for deb in "$out"/tamlo_*.deb; do
    echo "Built ${1%/}/${deb##*/}"
done
