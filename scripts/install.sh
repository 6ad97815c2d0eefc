#!/usr/bin/env bash
# Installs a build directory under PREFIX (and DESTDIR), stripped, and adds what it put in place
# to installed_files.txt there, for `make uninstall`. CMake's own install_manifest.txt is no
# record of it: CPack writes that file again, with its own paths, when it makes the package.
# Usage: [DESTDIR=DIR] install.sh BUILD_DIR PREFIX
set -euo pipefail
dir=$1
prefix=$2
destdir=${DESTDIR:+$(realpath -m "$DESTDIR")}
DESTDIR=$destdir cmake --install "$dir" --prefix "$prefix" --strip
sed "s|^|$destdir|" "$dir/install_manifest.txt" >>"$dir/installed_files.txt"
echo >>"$dir/installed_files.txt"
