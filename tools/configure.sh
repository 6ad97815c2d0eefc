#!/usr/bin/env bash
# Configures a build directory with Ninja, quietly: CMake's output is shown only on failure.
# Usage: configure.sh DIR [CMAKE_OPTION...]
set -euo pipefail
dir=$1
shift
# A directory made by another generator cannot be reused; it only holds build products.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -G Ninja -S . -B "$dir" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
