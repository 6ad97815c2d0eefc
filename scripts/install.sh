#!/usr/bin/env bash
# Installs a build directory under PREFIX (and DESTDIR), stripped, and adds what it put in place
# to installed_files.txt there, for `make uninstall`: the files, then the folders it made (each
# ending in "/"), which a folder already there never is. CMake's own install_manifest.txt is no
# record of it: CPack writes that file again, with its own paths, when it makes the package.
# Usage: [DESTDIR=DIR] install.sh BUILD_DIR PREFIX
set -euo pipefail
dir=$1
prefix=$2
destdir=${DESTDIR:+$(realpath -m "$DESTDIR")}
# Where the files go is known once they are installed: a first install into a scratch folder
# says which folders the real one is about to make.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$dir" --prefix "$prefix" --strip >/dev/null
made=()
while IFS= read -r file || [ -n "$file" ]; do
    folder=${file#"$stage"}
    folder=$destdir${folder%/*}
    while [ -n "$folder" ] && [ ! -e "$folder" ]; do
        made+=("$folder/")
        folder=${folder%/*}
    done
done <"$dir/install_manifest.txt"
DESTDIR=$destdir cmake --install "$dir" --prefix "$prefix" --strip
{
    # CMake ends its manifest's last line without a line break.
    awk -v destdir="$destdir" '{ print destdir $0 }' "$dir/install_manifest.txt"
    [ ${#made[@]} -eq 0 ] || printf '%s\n' "${made[@]}" | sort -u
    echo
} >>"$dir/installed_files.txt"
