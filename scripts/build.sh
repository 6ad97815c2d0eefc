#!/usr/bin/env bash
# Builds a configured directory: progress on one line on a terminal; elsewhere (logs) only what
# the compiler says, without Ninja's "no work to do".
# Usage: build.sh DIR [CMAKE_BUILD_OPTION...]
set -euo pipefail
dir=$1
shift
if [ -t 1 ]; then
    exec cmake --build "$dir" "$@"
fi
cmake --build "$dir" "$@" -- --quiet | { grep -vx 'ninja: no work to do\.' || true; }
