#!/usr/bin/env bash
# Builds a configured directory: progress on one line on a terminal; elsewhere (logs) only what
# the compiler says, without Ninja's "no work to do" or the status lines of a CMake re-run.
# Usage: build.sh DIR [CMAKE_BUILD_OPTION...]
set -euo pipefail
dir=$1
shift
if [ -t 1 ]; then
    exec cmake --build "$dir" "$@"
fi
cmake --build "$dir" "$@" -- --quiet 2>&1 | { grep -v -e '^ninja: no work to do\.$' -e '^-- ' || true; }
