#!/usr/bin/env bash
# Builds the package with tools/deb.sh, runs lintian on it, checks what it holds and what its
# maintainer scripts do to the table on a scratch root. Usage: package.sh SOURCE
# shellcheck source=tests/package/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

skip() {
    echo "SKIP: $*"
    exit 77
}

for tool in dpkg-buildpackage dpkg-checkbuilddeps dh lintian; do
    command -v "$tool" >/dev/null ||
        skip "no $tool: install the package tools with 'bash tools/deps.sh deb' and lintian"
done
(cd "$source_dir" && dpkg-checkbuilddeps) >"$work/builddeps.log" 2>&1 ||
    skip "the build dependencies are missing: $(cat "$work/builddeps.log")"
[ "$(id -u)" -eq 0 ] || skip "installing on a scratch root needs root"

# Built as on a fresh Debian, without git: the clone's repository must stay out all the same.
PATH="$without_git:$PATH" bash "$source_dir/tools/deb.sh" "$work/out" >"$work/deb.log" 2>&1 ||
    fail "the package did not build: $(cat "$work/deb.log")"
# Debian's flags and its debhelper's CMake options draw no warning from the compiler, CMake or moc.
grep -E '(^|: )(warning|note): |^CMake [A-Za-z ]*Warning' "$work/out/deb-build/build.log" \
    >"$work/warnings.log" && fail "the package build warns: $(head -n 20 "$work/warnings.log")"
debs=("$work"/out/tamlo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one .deb in the output: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)

# The upstream tarball holds the project's files, and with git at hand exactly those it tracks.
origs=("$work"/out/deb-build/tamlo_*.orig.tar.xz)
tar -tJf "${origs[0]}" | sed -n 's|^[^/]*/||; /[^/]$/p' | sort >"$work/orig.list"
grep -E '(^|/)\.git(/|$)|(^|/)CMakeCache\.txt$' "$work/orig.list" >"$work/orig.bad" &&
    fail "the upstream tarball holds a repository or a build folder: $(head "$work/orig.bad")"
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
    git -C "$source_dir" ls-files --cached | grep -v '^debian/' | sort >"$work/tracked.list"
    diff "$work/tracked.list" "$work/orig.list" >"$work/orig.diff" ||
        fail "the upstream tarball is not the tracked files (< tracked, > tarball):
$(cat "$work/orig.diff")"
fi

# Every error and warning fails but the one a first upload always has.
lintian -EviIL +pedantic "$work"/out/deb-build/tamlo_*.changes >"$work/lintian.log" 2>&1 || true
grep -q '^[EWIPX]: ' "$work/lintian.log" || grep -q '^W: tamlo: initial' "$work/lintian.log" ||
    fail "lintian said nothing that looks like tags: $(head -n 20 "$work/lintian.log")"
grep -E '^[EW]: ' "$work/lintian.log" | grep -v ': initial-upload-closes-no-bugs' >"$work/bad.log" &&
    fail "lintian: $(cat "$work/bad.log")"

# What the package holds.
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the version is not $version"
# Modes and owners too: the program set-group-id games, nothing else set-id, nothing under /var
# but the table's folder, no upstream LICENSE.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6, $7, $8 }' | sed 's| \./| |; s/ *$//' |
    sort -k3 >"$work/contents"
file="-rw-r--r-- root/root"
expected=(
    "-rwxr-sr-x root/games usr/lib/games/tamlo/zembrolt"
    "lrwxrwxrwx root/root usr/games/zembrolt -> ../lib/games/tamlo/zembrolt"
    "lrwxrwxrwx root/root usr/lib/games/tamlo/list.dat -> /var/games/tamlo/list.dat"
    "$file usr/share/applications/zembrolt.desktop"
    "$file usr/share/metainfo/org.example.tamlo.metainfo.xml"
    "$file usr/share/man/man6/zembrolt.6.gz"
    "$file usr/share/doc/tamlo/copyright"
    "$file usr/share/doc/tamlo/README.Debian"
    "$file usr/share/doc/tamlo/changelog.Debian.gz"
)
for size in 16 24 32 48 64 128 256; do
    expected+=("$file usr/share/icons/hicolor/${size}x${size}/apps/zembrolt.png")
done
printf '%s\n' "${expected[@]}" | sort -k3 >"$work/expected"
diff "$work/contents" "$work/expected" >"$work/contents.diff" ||
    fail "the package's files differ from the expected ones (< package, > expected):
$(cat "$work/contents.diff")"
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' | grep . &&
    fail "a folder in the package has an unusual mode"
dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $2 != "root/root" { print $2, $6 }' >"$work/folders"
[ "$(cat "$work/folders")" = "root/games ./var/games/tamlo/" ] ||
    fail "the folders not root's are not the table's alone: $(cat "$work/folders")"

files="$work/files"
dpkg-deb -x "$deb" "$files"
grep -qx 'Exec="/usr/games/zembrolt"' "$files/usr/share/applications/zembrolt.desktop" ||
    fail "the desktop entry does not start /usr/games/zembrolt"
zcat "$files/usr/share/man/man6/zembrolt.6.gz" >"$work/zembrolt.6"
grep -qx '.I /usr/lib/games/tamlo/list.dat' "$work/zembrolt.6" &&
    grep -q '/var/games/tamlo/list.dat' "$work/zembrolt.6" ||
    fail "the manual page does not name the table and where it lives"
! grep -qF "$work" "$files/usr/lib/games/tamlo/zembrolt" || fail "the program names its build folder"

# The maintainer scripts on a scratch root, run by dpkg itself; the root holds no other package.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root() {
    dpkg --root="$root" --force-script-chrootless --force-depends "$@" >>"$work/dpkg.log" 2>&1 ||
        fail "dpkg $* failed: $(cat "$work/dpkg.log")"
}
table="$root/var/games/tamlo/list.dat"
games=$(getent group games | cut -d: -f3)
state() {
    stat -c '%F %a %u %g' "$table"
}
folder_state() {
    stat -c '%a %u %g' "${table%/*}"
}
made="regular empty file 660 0 $games"

dpkg_root -i "$deb"
[ "$(state)" = "$made" ] || fail "after the install the table is $(state)"
[ "$(folder_state)" = "755 0 $games" ] || fail "the table's folder is $(folder_state)"
[ "$(stat -c '%a %u %g' "$root/usr/lib/games/tamlo/zembrolt")" = "2755 0 $games" ] ||
    fail "the installed program is $(stat -c '%a %u %g' "$root/usr/lib/games/tamlo/zembrolt")"
[ "$(readlink "$root/usr/lib/games/tamlo/list.dat")" = /var/games/tamlo/list.dat ] ||
    fail "the program's folder does not link to the table"

# An administrator's mode and group, and the players' results, through reinstall, upgrade,
# remove and a fresh install.
printf 'results' >"$table"
chmod 664 "$table"
chgrp "$games" "$table"
kept="regular file 664 0 $games"
dpkg-deb -R "$deb" "$work/next"
sed -i "s/^Version: .*/Version: $version+1/" "$work/next/DEBIAN/control"
dpkg-deb -b "$work/next" "$work/next.deb" >/dev/null
for step in "-i $deb" "-i $work/next.deb" "-r tamlo" "-i $deb"; do
    # shellcheck disable=SC2086
    dpkg_root $step
    [ "$(state)" = "$kept" ] && [ "$(cat "$table")" = results ] ||
        fail "dpkg $step changed the table: $(state), '$(cat "$table")'"
done
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Version}' tamlo)" = "$version" ] ||
    fail "the downgrade did not take"

# A table that was deleted comes back empty.
rm "$table"
dpkg_root -i "$deb"
[ "$(state)" = "$made" ] || fail "a deleted table came back as $(state)"

# An upgrade from 2.6-1, which made the table and its folder root's and the table writable by
# every user: the table becomes the group's with the same bytes, the folder the package's. Any
# other mode or group, as an administrator left it, stays.
dpkg-deb -R "$deb" "$work/old"
sed -i "s/^Version: .*/Version: 2.6-1/" "$work/old/DEBIAN/control"
chown root:root "$work/old/var/games/tamlo"
dpkg-deb -b "$work/old" "$work/old.deb" >/dev/null
for case in "666 0:0 660 0:$games" "644 0:0 644 0:0" "666 0:$games 666 0:$games" \
    "660 0:0 660 0:0"; do
    read -r mode owner mode_after owner_after <<<"$case"
    dpkg_root -P tamlo
    dpkg_root -i "$work/old.deb"
    chmod "$mode" "$table"
    chown "$owner" "$table"
    printf 'results' >"$table"
    dpkg_root -i "$deb"
    [ "$(stat -c '%a %u:%g' "$table")" = "$mode_after $owner_after" ] &&
        [ "$(cat "$table")" = results ] ||
        fail "the upgrade of a table $mode $owner left it $(stat -c '%a %u:%g' "$table"), '$(cat "$table")'"
    [ "$(folder_state)" = "755 0 $games" ] || fail "after the upgrade the folder is $(folder_state)"
done

# A purge takes the table and its folder.
dpkg_root -r tamlo
[ ! -e "$root/usr/lib/games/tamlo" ] || fail "removing left $(find "$root/usr/lib/games/tamlo")"
[ -f "$table" ] || fail "removing took the table"
dpkg_root -P tamlo
[ ! -e "${table%/*}" ] || fail "purging left $(find "${table%/*}")"
# The package brought /var/games into this root, and no other package has it.
[ ! -e "$root/var/games" ] || fail "purging left $(find "$root/var/games")"
echo "PASS: $(basename "$deb") builds, is lintian-clean, and keeps the shared table as it should," \
    "the games group's"
