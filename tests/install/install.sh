#!/usr/bin/env bash
# Installs the built program into a scratch prefix as `make install` does, plays the installed copy
# on an X server, and uninstalls it. Usage: install.sh BUILD SOURCE CASE, where CASE is
#   user    an install for one player: the files, list.dat beside the real program, reinstalling
#           keeps it, uninstalling leaves only it
#   shared  a machine-wide install: one empty table of the games group, which two players outside
#           it save into through the set-group-id program
#   make    `make clean` empties the build folder but keeps a list.dat saved there; `make install`
#           makes the shared table for root outside a home only
#   destdir a packager's staged install (DESTDIR): everything under the stage, nothing of the stage
#           in what is installed
#   notests a build without the test tools: configuring finds none of them, even when they are
#           hidden from CMake
# shellcheck disable=SC2059
build=$(realpath "$1")
source_dir=$(realpath "$2")
case_name=$3
# shellcheck source=tests/e2e/lib.sh
source "$source_dir/tests/e2e/lib.sh" "$build/zembrolt"

# Everything below E2E_WORK must be reachable by the unprivileged player of the shared case.
chmod 755 "$E2E_WORK"
prefix="$E2E_WORK/prefix"
program_dir="$prefix/lib/tamlo"
table="$program_dir/list.dat"

install_into() {
    cmake --install "$build" --prefix "$prefix" "$@" >"$E2E_WORK/install.log" ||
        fail "cmake --install $* failed: $(cat "$E2E_WORK/install.log")"
}

# As `make uninstall` calls it: the build folder relative to the current one.
uninstall() {
    (cd "$(dirname "$build")" &&
        cmake -DBUILD="$(basename "$build")" -DPREFIX="$prefix" -P "$source_dir/tools/uninstall.cmake") \
        >"$E2E_WORK/uninstall.log" || fail "uninstalling failed: $(cat "$E2E_WORK/uninstall.log")"
}

# play_and_close [COMMAND...]: starts the installed link from another folder (through COMMAND,
# e.g. setpriv), waits for the main window and closes it with its close button.
play_and_close() {
    GAME_DIR="$E2E_WORK/logs"
    mkdir -p "$GAME_DIR"
    chmod 777 "$GAME_DIR"
    (cd / && exec env QT_QPA_PLATFORM=xcb "$@" "$prefix/bin/zembrolt") 2>"$GAME_DIR/stderr.log" &
    GAME_PID=$!
    wait_main
    grep '^Gid:' "/proc/$GAME_PID/status" >"$E2E_WORK/gid"
    wait_painted
    # Desktops find the entry of a window by its class; the entry is named after it.
    xprop -id "$WIN" WM_CLASS | grep -q '"zembrolt"' ||
        fail "the window's class ($(xprop -id "$WIN" WM_CLASS)) does not match zembrolt.desktop"
    click $((WX + 221)) $((WY + 11))
    wait_exit 0
}

# The bytes of a file as printf escapes would give them, for comparing.
bytes_of() {
    od -An -v -tx1 "$1" | tr -d ' \n'
}

check_files() {
    [ -f "$program_dir/zembrolt" ] && [ -x "$program_dir/zembrolt" ] ||
        fail "no program in $program_dir"
    [ -L "$prefix/bin/zembrolt" ] || fail "bin/zembrolt is not a symbolic link"
    [ "$(realpath "$prefix/bin/zembrolt")" = "$(realpath "$program_dir/zembrolt")" ] ||
        fail "bin/zembrolt does not lead to $program_dir/zembrolt"

    local entry="$prefix/share/applications/zembrolt.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
    grep -qx "Exec=\"$prefix/bin/zembrolt\"" "$entry" || fail "the entry does not start $prefix/bin/zembrolt"
    grep -qx 'Categories=Game;LogicGame;' "$entry" || fail "the entry's categories are wrong"
    grep -q '^Name\[ru\]=' "$entry" && grep -q '^Comment\[ru\]=' "$entry" ||
        fail "the entry has no Russian name or comment"

    local metainfo="$prefix/share/metainfo/org.example.tamlo.metainfo.xml"
    appstreamcli validate --no-net "$metainfo" >"$E2E_WORK/appstream.log" 2>&1 ||
        fail "appstreamcli refuses $metainfo: $(cat "$E2E_WORK/appstream.log")"
    grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "no MIT licence in $metainfo"

    local size icon
    for size in 16 24 32 48 64 128 256; do
        icon="$prefix/share/icons/hicolor/${size}x${size}/apps/zembrolt.png"
        [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] ||
            fail "the ${size} px icon is not ${size} x ${size}"
        cmp -s "$icon" "$source_dir/res/pictures/hicolor/$size.png" ||
            fail "the ${size} px icon is not the drawn one"
    done

    local page="$prefix/share/man/man6/zembrolt.6"
    man --warnings -l "$page" >/dev/null 2>"$E2E_WORK/man.log" || fail "man cannot show $page"
    [ ! -s "$E2E_WORK/man.log" ] || fail "the manual page has faults: $(cat "$E2E_WORK/man.log")"
    grep -qxF ".I $table" "$page" || fail "the manual page does not name $table"
    grep -q 'MIT License' "$prefix/share/doc/tamlo/LICENSE" || fail "no licence installed"
}

# What is left under the prefix, one path a line, sorted.
left_over() {
    (cd "$prefix" && find . ! -type d | sort)
}

records="$(record 'Ann' 3 57 3)$(record 'Boris' 5 80 41)"

case $case_name in
user)
    # A folder that was there before the install, empty, is no folder the install made.
    mkdir -p "$prefix/share/applications"
    install_into
    check_files
    [ ! -e "$table" ] || fail "an install for one player made a list.dat"

    start_x
    play_and_close
    [ -f "$table" ] || fail "closing the installed program saved no list.dat in $program_dir"
    [ ! -s "$table" ] || fail "an empty table was saved as $(stat -c %s "$table") bytes"
    [ ! -e "$prefix/bin/list.dat" ] || fail "list.dat landed beside the link"

    # A later install (a rebuild, a fresh `make run`, even the shared table's step) keeps results.
    printf "$records" >"$table"
    before=$(bytes_of "$table")
    install_into
    install_into --component shared-table
    [ "$(bytes_of "$table")" = "$before" ] || fail "installing again changed list.dat"

    uninstall
    [ "$(left_over)" = "./lib/tamlo/list.dat" ] ||
        fail "uninstalling left $(left_over | tr '\n' ' ') instead of just the results"
    [ "$(bytes_of "$table")" = "$before" ] || fail "uninstalling changed list.dat"
    folders=$(cd "$prefix" && find . -mindepth 1 -type d | sort | tr '\n' ' ')
    [ "$folders" = "./lib ./lib/tamlo ./share ./share/applications " ] ||
        fail "uninstalling left the folders $folders"
    echo "PASS: installed, saved beside the real program, kept over reinstall and uninstall"
    ;;
shared)
    [ "$(id -u)" -eq 0 ] || {
        echo "SKIP: a machine-wide install and a player without rights need root"
        exit 77
    }
    if findmnt -n -o OPTIONS -T "$E2E_WORK" | tr ',' '\n' | grep -qx nosuid; then
        echo "SKIP: the scratch folder's file system ignores set-group-id programs (nosuid)"
        exit 77
    fi
    identity() {
        stat -c '%a %U %G' "$1"
    }
    install_into
    install_into --component shared-table
    [ -f "$table" ] && [ ! -s "$table" ] || fail "the shared install made no empty list.dat"
    [ "$(identity "$table")" = "660 root games" ] || fail "list.dat is $(identity "$table")"
    [ "$(identity "$program_dir/zembrolt")" = "2755 root games" ] ||
        fail "the program is $(identity "$program_dir/zembrolt")"
    players=("nobody nogroup" "65533 65533")
    # as_player "UID GID" COMMAND...
    as_player() {
        local who
        read -ra who <<<"$1"
        setpriv --reuid="${who[0]}" --regid="${who[1]}" --clear-groups "${@:2}"
    }
    ! as_player "${players[0]}" test -w "$program_dir" || fail "a player can write the program's folder"
    ! as_player "${players[0]}" test -r "$table" || fail "a player can read list.dat by its path"
    ! as_player "${players[0]}" test -w "$table" || fail "a player can write list.dat by its path"

    # A table an earlier install made for every user becomes the group's, its bytes kept; one an
    # administrator gave another mode or group stays so.
    for case in "666 root:root 660 root:games" "664 root:games 664 root:games" \
        "644 root:root 644 root:root"; do
        read -r mode owner mode_after owner_after <<<"$case"
        printf "$records" >"$table"
        chmod "$mode" "$table"
        chown "$owner" "$table"
        install_into --component shared-table
        [ "$(stat -c '%a %U:%G' "$table")" = "$mode_after $owner_after" ] ||
            fail "installing again left a $mode $owner table $(stat -c '%a %U:%G' "$table")"
        [ "$(bytes_of "$table")" = "$(printf "$records" | od -An -v -tx1 | tr -d ' \n')" ] ||
            fail "installing again changed a $mode $owner table's bytes"
    done
    chown root:games "$table"
    chmod 0660 "$table"
    inode=$(stat -c %i "$table")

    # Two players, neither in the group, save the one table in turn: through what each game
    # opened with the group, which it no longer has.
    before=$(bytes_of "$table")
    # The player may not read the sources' folder (root's home is 0700): the sanitizers'
    # suppressions go with the player into the scratch folder.
    sanitizer=()
    if [[ "${LSAN_OPTIONS:-}" =~ (^|:)suppressions=([^:]*) ]]; then
        cp "${BASH_REMATCH[2]}" "$E2E_WORK/lsan.supp"
        chmod 644 "$E2E_WORK/lsan.supp"
        sanitizer=(env "LSAN_OPTIONS=${LSAN_OPTIONS/suppressions=${BASH_REMATCH[2]}/suppressions=$E2E_WORK/lsan.supp}")
    fi
    start_x
    for player in "${players[@]}"; do
        touch -d '2001-02-03 04:05:06' "$table"
        read -ra who <<<"$player"
        play_and_close setpriv --reuid="${who[0]}" --regid="${who[1]}" --clear-groups \
            "${sanitizer[@]}"
        gid=$(as_player "$player" id -g)
        [ "$(cat "$E2E_WORK/gid")" = "$(printf 'Gid:\t%s\t%s\t%s\t%s' "$gid" "$gid" "$gid" "$gid")" ] ||
            fail "the game of player $player ran with the groups $(cat "$E2E_WORK/gid")"
        [ "$(stat -c %Y "$table")" -gt "$(date -d '2001-02-03 04:05:06' +%s)" ] ||
            fail "player $player's close did not write the shared list.dat"
        [ "$(bytes_of "$table")" = "$before" ] || fail "the shared table lost its records"
        [ "$(identity "$table") $(stat -c %i "$table")" = "660 root games $inode" ] ||
            fail "saving replaced the shared file (now $(identity "$table"))"
    done

    uninstall
    [ "$(left_over)" = "./lib/tamlo/list.dat" ] ||
        fail "uninstalling left $(left_over | tr '\n' ' ') instead of just the shared table"
    echo "PASS: one table for the machine, the games group's, saved by two players outside the group"
    ;;
make)
    fake="$E2E_WORK/build"
    mkdir -p "$fake/CMakeFiles" "$fake/src"
    touch "$fake/zembrolt" "$fake/CMakeCache.txt" "$fake/src/a.o" "$fake/.deps-run"
    printf "$records" >"$fake/list.dat"
    before=$(bytes_of "$fake/list.dat")
    env -u MAKEFLAGS -u MAKELEVEL make -s -C "$source_dir" clean BUILD="$fake" ||
        fail "make clean failed"
    [ "$(cd "$fake" && find . -mindepth 1)" = "./list.dat" ] ||
        fail "make clean left $(cd "$fake" && find . -mindepth 1 | tr '\n' ' ')"
    [ "$(bytes_of "$fake/list.dat")" = "$before" ] || fail "make clean changed list.dat"
    rm "$fake/list.dat"
    env -u MAKEFLAGS -u MAKELEVEL make -s -C "$source_dir" clean BUILD="$fake" ||
        fail "make clean failed"
    [ ! -e "$fake" ] || fail "make clean left an empty build folder"

    # PREFIX, HOME, whether root's install makes the shared table (nobody else's ever does).
    shared_cases=(
        "/usr/local /home/admin yes"
        "/home/admin/.local /home/admin no"
        "/home/ann/games /home/ann no"
        "/opt/tamlo /home/ann yes"
    )
    for shared_case in "${shared_cases[@]}"; do
        read -r p h expected <<<"$shared_case"
        [ "$(id -u)" -eq 0 ] || expected=no
        got=$(env -u MAKEFLAGS -u MAKELEVEL HOME="$h" make -s --no-print-directory \
            -C "$source_dir" --eval 'shared-choice: ; @echo $(if $(SHARED),yes,no)' \
            shared-choice PREFIX="$p")
        [ "$got" = "$expected" ] ||
            fail "make install PREFIX=$p with HOME=$h: shared table $got, not $expected"
    done
    echo "PASS: make clean keeps only the saved results; the shared table only outside a home"
    ;;
destdir)
    stage="$E2E_WORK/stage"
    DESTDIR=$stage cmake --install "$build" --prefix /usr >"$E2E_WORK/install.log" ||
        fail "a staged install failed: $(cat "$E2E_WORK/install.log")"
    [ "$(cd "$stage" && find . -mindepth 1 -maxdepth 1)" = ./usr ] ||
        fail "the staged install wrote outside its prefix"
    [ "$(readlink "$stage/usr/bin/zembrolt")" = ../lib/tamlo/zembrolt ] ||
        fail "the link is $(readlink "$stage/usr/bin/zembrolt"), not relative to the prefix"
    [ -x "$stage/usr/lib/tamlo/zembrolt" ] || fail "no program in the stage"
    grep -qx 'Exec="/usr/bin/zembrolt"' "$stage/usr/share/applications/zembrolt.desktop" ||
        fail "the staged entry does not start /usr/bin/zembrolt"
    ! grep -rqF "$stage" "$stage" || fail "an installed file names the stage"
    [ ! -e "$stage/usr/lib/tamlo/list.dat" ] || fail "a package would own a list.dat"
    [ -z "$(find "$stage" -name .installed-folders)" ] || fail "a package would own a list of folders"
    echo "PASS: a staged install for a package"
    ;;
notests)
    tools_dir=$(dirname "$(grep -E '^Qt6Test_DIR:' "$build/CMakeCache.txt" | cut -d= -f2)")
    hidden="$tools_dir/Qt6Test;$tools_dir/GTest;$tools_dir/benchmark"
    configure() {
        local folder=$1
        shift
        cmake -S "$source_dir" -B "$folder" "-DCMAKE_IGNORE_PATH=$hidden" "$@" \
            >"$folder.log" 2>&1
    }
    ! configure "$E2E_WORK/with-tests" -DTAMLO_TESTS=ON ||
        fail "configuring with the tests succeeded although Qt Test was hidden"
    for option in -DTAMLO_TESTS=OFF -DBUILD_TESTING=OFF; do
        folder="$E2E_WORK/build$option"
        configure "$folder" "$option" || fail "configuring with $option failed: $(cat "$folder.log")"
        ! grep -E '^(Qt6Test|GTest|benchmark)_DIR:PATH=/' "$folder/CMakeCache.txt" ||
            fail "configuring with $option looked up test tools"
    done
    echo "PASS: configured without Qt Test, GoogleTest or the benchmark library"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
