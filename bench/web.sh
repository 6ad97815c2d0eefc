#!/bin/sh
# The web page's figures (bench/web.mjs), from the site the build gathered.
# Usage: bench/web.sh [build-directory]  (the page is its site/ folder)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
exec node "$root/bench/web.mjs" "$build/site"
