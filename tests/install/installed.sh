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

Finish "installed: all checks passed"
