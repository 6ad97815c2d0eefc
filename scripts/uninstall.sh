#!/usr/bin/env bash
# Removes what `make install` put in place, as scripts/install.sh listed it in the build
# directory (DESTDIR included): the files, then the folders the install made (listed ending in
# "/"), deepest first and only where nothing else has come into them since. A folder that was
# there before the install (share/man, say) is not listed and stays.
# Usage: uninstall.sh BUILD_DIR
set -euo pipefail
list=$1/installed_files.txt
if [ ! -f "$list" ]; then
    echo "Nothing to remove: $list does not exist (make install writes it)" >&2
    exit 1
fi
removed=0
folders=()
while IFS= read -r entry || [ -n "$entry" ]; do
    case $entry in
    "") ;;
    */) folders+=("${entry%/}") ;;
    *)
        if [ -f "$entry" ] || [ -L "$entry" ]; then
            rm -f -- "$entry"
            removed=$((removed + 1))
        fi
        ;;
    esac
done <"$list"
# A folder sorts before those inside it: in reverse, the deepest come first.
if [ ${#folders[@]} -gt 0 ]; then
    while IFS= read -r folder; do
        rmdir -- "$folder" 2>/dev/null || true
    done < <(printf '%s\n' "${folders[@]}" | sort -ru)
fi
rm -f -- "$list"
echo "Removed $removed files"
