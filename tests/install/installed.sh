#!/usr/bin/env bash
# `cmake --install` into a temporary DESTDIR, and the program run from there.
# Usage: installed.sh BUILD_DIR VERSION
source "$(dirname "$0")/checks.sh" "$@"

root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /opt/numirax --strip >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
# Everything goes under DESTDIR and the prefix.
stray=$(cd "$root" && find . -type f -not -path './opt/numirax/*')
[ -z "$stray" ] || fail "installed outside the prefix: $stray"
CheckFiles "$root" /opt/numirax
CheckProgram "$root/opt/numirax/games/numirax" "$version"

# make uninstall: every installed file goes, with the program's own folders; a second run says
# there is nothing to remove.
uninstall=$(dirname "$0")/../../scripts/uninstall.sh
DESTDIR=$root bash "$uninstall" "$build" >"$scratch/log" 2>&1 || fail "uninstall: $(cat "$scratch/log")"
left=$(cd "$root/opt/numirax" && find . -type f -o -type l -o -type d -name numirax)
[ -z "$left" ] || fail "left after uninstall: $left"
DESTDIR=$root bash "$uninstall" "$build" >"$scratch/log" 2>&1 && fail "a second uninstall succeeds"
grep -q '^Nothing to remove' "$scratch/log" || fail "a second uninstall says: $(cat "$scratch/log")"

Finish "installed: all checks passed"
