#!/usr/bin/env bash
# Removes what `make install` put in place, as scripts/install.sh listed it in the build
# directory (DESTDIR included), then the program's own folders left empty.
# Usage: uninstall.sh BUILD_DIR
set -euo pipefail
list=$1/installed_files.txt
if [ ! -f "$list" ]; then
    echo "Nothing to remove: $list does not exist (make install writes it)" >&2
    exit 1
fi
removed=0
folders=()
while IFS= read -r file || [ -n "$file" ]; do
    [ -n "$file" ] || continue
    if [ -f "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
        removed=$((removed + 1))
    fi
    # Only the program's own folders (share/doc/numirax); shared ones like share/man stay.
    case ${file%/*} in */numirax) folders+=("${file%/*}") ;; esac
done <"$list"
for folder in ${folders[@]+"${folders[@]}"}; do
    rmdir -- "$folder" 2>/dev/null || true
done
rm -f -- "$list"
echo "Removed $removed files"
