#!/bin/sh
# The web page's figures (bench/web.mjs), from the page `make web` built.
# Usage: bench/web.sh [build-directory]  (the page is always build-web/ beside it)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
exec node "$root/bench/web.mjs" "$root/build-web"
