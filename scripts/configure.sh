#!/usr/bin/env bash
# Configures a build directory with Ninja, quietly: CMake's output is shown only on failure.
# Usage: configure.sh DIR [CMAKE_OPTION...] [--when-new CMAKE_OPTION...]
# The options after --when-new are given only to a directory not configured yet, so that playing
# keeps a directory the tests configured; a configured directory with no other option is left
# as it is.
set -euo pipefail
dir=$1
shift
always=()
whenNew=()
while [ $# -gt 0 ]; do
    if [ "$1" = --when-new ]; then
        shift
        whenNew=("$@")
        break
    fi
    always+=("$1")
    shift
done
# A directory made by another generator cannot be reused; it only holds build products.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
fi
if [ -f "$dir/build.ninja" ]; then
    [ ${#always[@]} -gt 0 ] || exit 0
    options=("${always[@]}")
else
    options=("${always[@]}" "${whenNew[@]}")
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -G Ninja -S . -B "$dir" "${options[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
