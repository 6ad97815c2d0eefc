#!/usr/bin/env bash
# Removes what `cmake --install` put in place, from the manifest it wrote in the build directory
# (paths under the prefix it was given, without DESTDIR: the same DESTDIR is given again), then
# the program's own folders left empty.
# Usage: [DESTDIR=DIR] uninstall.sh BUILD_DIR
set -euo pipefail
manifest=$1/install_manifest.txt
if [ ! -f "$manifest" ]; then
    echo "Nothing to remove: $manifest does not exist (make install writes it)" >&2
    exit 1
fi
removed=0
folders=()
destdir=${DESTDIR:-}
while IFS= read -r file || [ -n "$file" ]; do  # the last line has no newline
    [ -n "$file" ] || continue
    file=$destdir$file
    if [ -f "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
        removed=$((removed + 1))
    fi
    # Only the program's own folders (share/doc/numirax); shared ones like share/man stay.
    case ${file%/*} in */numirax) folders+=("${file%/*}") ;; esac
done <"$manifest"
for folder in ${folders[@]+"${folders[@]}"}; do
    rmdir -- "$folder" 2>/dev/null || true
done
rm -f -- "$manifest"
echo "Removed $removed files"
