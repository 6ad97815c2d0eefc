#!/bin/sh
# The record benchmark: the size of a won and a lost game's record, a minute's cost, and the
# time of a headless replay of a whole run (what --verify does).
# Usage: bench/record.sh [build-directory]
set -eu
build=${1:-build}
cmake --build "$build" --target record_bench >/dev/null
"$build/bench/record_bench"
