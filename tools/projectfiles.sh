#!/usr/bin/env bash
# Lists the project's files in a source folder, NUL-separated and relative to it: the files git
# tracks there, and never the repository itself, whatever a build or a test left beside them.
# Usage: tools/projectfiles.sh SOURCE [FOLDER...]
#   with git        what `git ls-files` names
#   without git     the same names, read from the repository's index (a copied clone, git
#                   uninstalled)
#   with no index   every file but .git, the build folders (any folder holding a CMakeCache.txt)
#                   and what .gitignore names, nor the FOLDERs (where a build writes)
set -euo pipefail
cd "$1"
shift

# Only a repository of this folder: one around it (a home kept in git) tracks other files.
if command -v git >/dev/null 2>&1 &&
    [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    exec git ls-files -z --cached
fi

# The repository is .git, or a worktree's .git file names it.
index=
if [ -d .git ]; then
    index=.git/index
elif [ -f .git ]; then
    gitdir=$(sed -n 's/^gitdir: //p' .git)
    [ -n "$gitdir" ] && index=$gitdir/index
fi

# The index format of git's Documentation/gitformat-index.txt, versions 2 to 4. An entry is 40
# bytes of file status, the object's hash (20 bytes, or 32 in a SHA-256 repository), 16 bits of
# flags whose low 12 give the name's length, 16 more in version 3 when flagged, and the name: in
# versions 2 and 3 padded with 1 to 8 NULs to a multiple of 8, in version 4 as how much to cut
# from the end of the previous name and what to add.
read_index() {
    perl -e '
        use strict;
        open(my $f, "<:raw", $ARGV[0]) or exit 1;
        local $/;
        my $d = <$f>;
        my ($sig, $version, $count) = unpack("a4 N N", $d);
        exit 1 unless defined $count && $sig eq "DIRC" && $version >= 2 && $version <= 4;
        HASH: for my $hash (20, 32) {
            my ($at, $previous, %seen, @names) = (12, "");
            for (1 .. $count) {
                my $start = $at;
                $at += 40 + $hash;
                next HASH if $at + 2 > length $d;
                my $mode = unpack("N", substr($d, $start + 24, 4));
                my $flags = unpack("n", substr($d, $at, 2));
                $at += 2;
                $at += 2 if $version >= 3 && $flags & 0x4000;
                my $name;
                if ($version == 4) {
                    my $byte = ord(substr($d, $at++, 1));
                    my $cut = $byte & 127;
                    while ($byte & 128) {
                        $byte = ord(substr($d, $at++, 1));
                        $cut = (($cut + 1) << 7) | ($byte & 127);
                    }
                    next HASH if $cut > length $previous;
                    my $end = index($d, "\0", $at);
                    next HASH if $end < 0;
                    $name = substr($previous, 0, length($previous) - $cut) .
                        substr($d, $at, $end - $at);
                    $at = $end + 1;
                } else {
                    my $end = index($d, "\0", $at);
                    next HASH if $end < 0;
                    $name = substr($d, $at, $end - $at);
                    $at = $start + (($end - $start + 8) & ~7);
                }
                next HASH if ($flags & 0xfff) != 0xfff && ($flags & 0xfff) != length $name;
                $previous = $name;
                # Only files and links: a submodule or a sparse index folder is no file of ours.
                my $type = $mode >> 12;
                push @names, $name if ($type == 8 || $type == 10) && !$seen{$name}++;
            }
            print map { "$_\0" } @names;
            exit 0;
        }
        exit 1;
    ' "$1"
}

if [ -n "$index" ] && [ -f "$index" ] && read_index "$index"; then
    exit 0
fi

# Nothing says what is tracked: leave out what is known not to be. .gitignore's patterns as git
# reads them, but for negations ("!"), which are not followed, so that only more stays out.
prune=(-name .git -o -type d -exec test -e '{}/CMakeCache.txt' ';')
for folder in "$@"; do
    folder=$(realpath -m --relative-base=. "$folder")
    [ "${folder#/}" = "$folder" ] && prune+=(-o -path "./$folder")
done
if [ -f .gitignore ]; then
    while IFS= read -r pattern || [ -n "$pattern" ]; do
        pattern=${pattern%"${pattern##*[! ]}"}
        case $pattern in '' | '#'* | '!'*) continue ;; esac
        test=()
        if [ "${pattern%/}" != "$pattern" ]; then
            pattern=${pattern%/}
            test=(-type d)
        fi
        # A slash but at the end anchors the pattern at the top; else it matches a name anywhere.
        if [ "${pattern#*/}" != "$pattern" ]; then
            test+=(-path "./${pattern#/}")
        else
            test+=(-name "$pattern")
        fi
        prune+=(-o '(' "${test[@]}" ')')
    done <.gitignore
fi
find . -mindepth 1 '(' "${prune[@]}" ')' -prune -o ! -type d -printf '%P\0'
