#!/usr/bin/env bash
# The files a package is built from (tools/projectfiles.sh) on a clone with a repository, build
# folders and leftovers beside the sources: with git, without git, and where nothing says what git
# tracks, only the sources, and never the repository with its owner's name and address.
# Usage: sources.sh SOURCE
# shellcheck source=tests/package/lib.sh
source "$(dirname "$0")/lib.sh" "$1"
have_git=
git --version >/dev/null 2>&1 && have_git=yes

sources=(CMakeLists.txt .gitignore src/game/board.cpp "res/a name with spaces.png" data/link)
identity="Cloner Person <cloner@home.example>"

# The sources, and what a clone's owner, a build and a test leave beside them.
plant() {
    local tree=$1 file
    mkdir -p "$tree"
    for file in "${sources[@]}"; do
        mkdir -p "$tree/$(dirname "$file")"
        [ "$file" = data/link ] || echo "$file" >"$tree/$file"
    done
    cp "$source_dir/.gitignore" "$tree/.gitignore"
    ln -s ../CMakeLists.txt "$tree/data/link"
    mkdir -p "$tree/build/deb-build" "$tree/build-sid/src" "$tree/obj" "$tree/out" \
        "$tree/tests/__pycache__"
    touch "$tree/build/CMakeCache.txt" "$tree/build/deb-build/tamlo.orig.tar.xz" \
        "$tree/build-sid/src/board.o" "$tree/obj/CMakeCache.txt" "$tree/obj/zembrolt" \
        "$tree/out/tamlo_2.6-1_amd64.deb" "$tree/tests/__pycache__/probe.pyc" \
        "$tree/src/game/.board.cpp.swp"
}

# A repository that git made, the sources committed, and a file nobody added.
with_index() {
    local tree=$1
    plant "$tree"
    git -C "$tree" init -q
    git -C "$tree" add -- "${sources[@]}"
    git -C "$tree" -c user.name="${identity% <*}" -c user.email=cloner@home.example \
        commit -q -m sources
    echo "not added" >"$tree/notes.txt"
}

# What a clone copied without its index, or a worktree copied without its repository, holds.
with_bare_repository() {
    local tree=$1
    plant "$tree"
    mkdir -p "$tree/.git/objects" "$tree/.git/logs"
    printf '[user]\n\tname = %s\n\temail = cloner@home.example\n' "${identity% <*}" \
        >"$tree/.git/config"
    echo "0000 1111 $identity 1700000000 +0000	clone" >"$tree/.git/logs/HEAD"
}

with_worktree_link() {
    local tree=$1
    plant "$tree"
    echo "gitdir: /home/cloner/tamlo/.git/worktrees/tamlo" >"$tree/.git"
}

# A copy without any repository, in a home that is kept in git.
in_enclosing_repository() {
    local tree=$1/tamlo
    git init -q "$1"
    plant "$tree"
    touch "$1/.profile"
    git -C "$1" add .profile
    git -C "$1" -c user.name=home -c user.email=home@home.example commit -q -m home
}

expected=$(printf '%s\n' "${sources[@]}" | sort)
cases=("with_bare_repository nogit" "with_worktree_link nogit")
[ -n "$have_git" ] && cases+=("with_index nogit" "with_index git" "with_worktree_link git"
    "in_enclosing_repository git")
for case in "${cases[@]}"; do
    read -r make_tree which_git <<<"$case"
    tree="$work/$make_tree-$which_git"
    "$make_tree" "$tree"
    [ -d "$tree/tamlo" ] && tree=$tree/tamlo
    path=$PATH
    [ "$which_git" = nogit ] && path="$without_git:$PATH"
    PATH=$path bash "$source_dir/tools/projectfiles.sh" "$tree" "$tree/out" >"$work/list" ||
        fail "$case: projectfiles.sh failed"
    listed=$(tr '\0' '\n' <"$work/list" | sort)
    [ "$listed" = "$expected" ] ||
        fail "$case: the listed files are not the sources:
$(diff <(echo "$expected") <(echo "$listed") || true)"
done
echo "PASS: ${#cases[@]} kinds of clone list only their sources${have_git:+ (git: with and without)}"
