#!/bin/sh
# What a browser downloads to run the game, every file of the site but its icons, stays below
# 300,000 bytes, and below 70,000 bytes with each file compressed by gzip -9.
# Usage: size.sh site-directory
set -eu
raw=0
packed=0
for file in "$1"/*; do
    case "$file" in *.png|*.ico|*.svg) continue;; esac
    [ -f "$file" ] || continue
    size=$(stat -c %s "$file")
    compressed=$(gzip -9c "$file" | wc -c)
    echo "$(basename "$file") $size bytes, $compressed compressed"
    raw=$((raw + size))
    packed=$((packed + compressed))
done
echo "in all $raw bytes (at most 300000), $packed compressed (at most 70000)"
[ "$raw" -lt 300000 ] && [ "$packed" -lt 70000 ]
