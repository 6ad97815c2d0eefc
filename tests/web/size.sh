#!/bin/sh
# What a browser downloads to run the game, index.wasm and index.js, stays below 250 KB.
# Usage: size.sh page-directory
set -eu
wasm=$(stat -c %s "$1/index.wasm")
js=$(stat -c %s "$1/index.js")
total=$((wasm + js))
echo "index.wasm $wasm + index.js $js = $total bytes (at most 250000)"
[ "$total" -lt 250000 ]
