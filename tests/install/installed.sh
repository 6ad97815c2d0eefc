#!/usr/bin/env bash
# `make install` into a temporary DESTDIR, the program run from there, and `make uninstall`.
# Usage: installed.sh BUILD_DIR VERSION
source "$(dirname "$0")/checks.sh" "$@"

root=$scratch/root
scripts=$(dirname "$0")/../../scripts
rm -f "$build/installed_files.txt"
# A shared folder that is there before, empty: the install puts files into it, and it stays.
mkdir -p "$root/opt/numirax/share/man"
before=$(cd "$root" && find . | sort)
DESTDIR=$root bash "$scripts/install.sh" "$build" /opt/numirax >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
# Everything goes under DESTDIR and the prefix.
stray=$(cd "$root" && find . -type f -not -path './opt/numirax/*')
[ -z "$stray" ] || fail "installed outside the prefix: $stray"
CheckFiles "$root" /opt/numirax
CheckProgram "$root/opt/numirax/games/numirax" "$version"

# make uninstall: every installed file goes, with every folder the install made, even after
# CPack has written CMake's manifest again with paths of its own (here one that must stay): the
# tree is as it was. A folder the install made that holds a file of someone else's stays, with
# that file. A second run says there is nothing to remove.
echo "$scratch/keep" >"$build/install_manifest.txt"
touch "$scratch/keep"
bash "$scripts/uninstall.sh" "$build" >"$scratch/log" 2>&1 || fail "uninstall: $(cat "$scratch/log")"
after=$(cd "$root" && find . | sort)
[ "$after" = "$before" ] || fail "left after uninstall: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
[ -f "$scratch/keep" ] || fail "uninstall followed CMake's manifest"
bash "$scripts/uninstall.sh" "$build" >"$scratch/log" 2>&1 && fail "a second uninstall succeeds"
grep -q '^Nothing to remove' "$scratch/log" || fail "a second uninstall says: $(cat "$scratch/log")"
DESTDIR=$root bash "$scripts/install.sh" "$build" /opt/numirax >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
touch "$root/opt/numirax/share/applications/mine.desktop"
bash "$scripts/uninstall.sh" "$build" >"$scratch/log" 2>&1 || fail "uninstall: $(cat "$scratch/log")"
[ -f "$root/opt/numirax/share/applications/mine.desktop" ] || fail "uninstall removed a file it did not install"
[ -e "$root/opt/numirax/share/doc" ] && fail "uninstall left the folders beside a foreign file"

Finish "installed: all checks passed"
