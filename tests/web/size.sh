#!/bin/sh
# What a browser downloads to run the game, every file of the site but its icons, stays below
# 300,000 bytes, and below 82,000 bytes with each file compressed by gzip -9 (the page with its
# kept games is about 80,700; the aim is 70,000).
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
echo "in all $raw bytes (at most 300000), $packed compressed (at most 82000)"
[ "$raw" -lt 300000 ] && [ "$packed" -lt 82000 ]
