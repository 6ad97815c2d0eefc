#!/usr/bin/env bash
# `make install` into a temporary DESTDIR, the program run from there, and `make uninstall`.
# Usage: installed.sh BUILD_DIR VERSION
source "$(dirname "$0")/checks.sh" "$@"

root=$scratch/root
scripts=$(dirname "$0")/../../scripts
rm -f "$build/installed_files.txt"
DESTDIR=$root bash "$scripts/install.sh" "$build" /opt/numirax >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
# Everything goes under DESTDIR and the prefix.
stray=$(cd "$root" && find . -type f -not -path './opt/numirax/*')
[ -z "$stray" ] || fail "installed outside the prefix: $stray"
CheckFiles "$root" /opt/numirax
CheckProgram "$root/opt/numirax/games/numirax" "$version"

# make uninstall: every installed file goes, with the program's own folders, even after CPack
# has written CMake's manifest again with paths of its own (here one that must stay); a second
# run says there is nothing to remove.
echo "$scratch/keep" >"$build/install_manifest.txt"
touch "$scratch/keep"
bash "$scripts/uninstall.sh" "$build" >"$scratch/log" 2>&1 || fail "uninstall: $(cat "$scratch/log")"
left=$(cd "$root/opt/numirax" && find . -type f -o -type l -o -type d -name numirax)
[ -z "$left" ] || fail "left after uninstall: $left"
[ -f "$scratch/keep" ] || fail "uninstall followed CMake's manifest"
bash "$scripts/uninstall.sh" "$build" >"$scratch/log" 2>&1 && fail "a second uninstall succeeds"
grep -q '^Nothing to remove' "$scratch/log" || fail "a second uninstall says: $(cat "$scratch/log")"

Finish "installed: all checks passed"
