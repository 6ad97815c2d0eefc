#!/bin/sh
# The page's pixels, touch keys and download (bench/page.mjs), from the site the build gathered.
# Usage: bench/page.sh [build-directory]  (the page is its site/ folder)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
exec node "$root/bench/page.mjs" "$build/site"
