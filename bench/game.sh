#!/bin/sh
# Builds the game benchmark against the sources as they stand and prints its figures:
# the real time of a complete ten-guess game on the headless host, and the resident memory
# after 1,000 and after 100,000 trips to the menu.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${TMPDIR:-/tmp}/numirax-game-bench
mkdir -p "$out"
${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -Wpedantic -I"$root" \
    "$root"/bench/GameBench.cpp "$root"/game/*.cpp "$root"/console/*.cpp "$root"/host/headless/*.cpp \
    -o "$out/game_bench"
"$out/game_bench"
