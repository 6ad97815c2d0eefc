#!/bin/sh
# The game benchmark: the real time of a complete ten-guess game on the headless host, and the
# resident memory after 1,000 and after 100,000 trips to the menu.
# Usage: bench/game.sh [build-directory]
set -eu
build=${1:-build}
cmake --build "$build" --target game_bench >/dev/null
"$build/bench/game_bench"
