#!/usr/bin/env bash
# Installs the Debian packages that Tamlo needs, only those that are missing; uses sudo when not
# root. Usage: tools/deps.sh [run|test|deb|roots]
#   run   building and playing: compiler, CMake, make, Qt, fonts
#   test  all of run and deb, and the tools of the tests and benchmarks (the default)
#   deb   all of run, and what building the Debian package needs
#   roots what tools/roots.sh needs to make fresh roots of other releases
set -euo pipefail

# candidate PACKAGE: the version apt would install, empty where it knows none.
candidate() {
    apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -v '^(none)$' || true
}

# Liberation 2 came as fonts-liberation2 beside fonts-liberation 1; later releases made
# fonts-liberation version 2 and left fonts-liberation2 an empty transitional package.
liberation=fonts-liberation2
version=$(candidate fonts-liberation)
if [ -n "$version" ] && dpkg --compare-versions "$version" ge 1:2; then
    liberation=fonts-liberation
fi
# mutter 49 and later run nested only through their development viewer, which needs PipeWire.
mutter_nested=()
[ -z "$(candidate mutter-dev-bin)" ] || mutter_nested=(mutter-dev-bin pipewire wireplumber)

run_packages=(
    g++ cmake make pkgconf
    qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
    libxcb1-dev libxcb-randr0-dev libxcb-xinput-dev
    fontconfig fonts-dejavu-core "$liberation" fonts-urw-base35 fonts-tlwg-mono-ttf
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils openbox imagemagick libx11-dev libxtst-dev
    libfreetype-dev
    qt6-base-private-dev dbus at-spi2-core python3-pyatspi
    orca speech-dispatcher python3-speechd dconf-service dconf-gsettings-backend procps bsdutils
    clang libclang-rt-dev
    weston qt6-wayland
    mutter "${mutter_nested[@]}" kwin-wayland
    desktop-file-utils appstream man-db util-linux
    lintian
)

deb_packages=(
    build-essential debhelper dpkg-dev fakeroot libgtest-dev
)
roots_packages=(debootstrap)

case "${1:-test}" in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${deb_packages[@]}" "${test_packages[@]}") ;;
deb) packages=("${run_packages[@]}" "${deb_packages[@]}") ;;
roots) packages=("${roots_packages[@]}") ;;
*)
    echo "usage: $0 [run|test|deb|roots]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "Missing packages (${missing[*]}) and no sudo to install them; install them as root." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# A desktop's automatic updates can hold the package locks for minutes: wait for them. apt-get
# install waits by itself with DPkg::Lock::Timeout; apt-get update (apt 2.6) gives up at once on a
# held lists lock, so it is tried again while that is why it failed.
lock_wait=1800
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_wait "$@"; }
deadline=$((SECONDS + lock_wait))
log=$(mktemp)
trap 'rm -f "$log"' EXIT
until apt_get update -q >"$log" 2>&1; do
    if ! grep -q 'Could not get lock' "$log" || [ $SECONDS -ge $deadline ]; then
        cat "$log" >&2
        exit 1
    fi
    if [ -z "${waited:-}" ]; then
        grep -m1 'Could not get lock' "$log"
        echo "Waiting for it to finish..."
        waited=1
    fi
    sleep 5
done
cat "$log"
apt_get install -y -q --no-install-recommends "${missing[@]}"
