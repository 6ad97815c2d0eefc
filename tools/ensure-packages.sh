#!/usr/bin/env bash
# Makes sure the Debian packages named on the command line are installed: installs them as
# root, and otherwise says exactly what to run.
set -euo pipefail
missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
    echo "Missing Debian packages. Run this as root (or with sudo), then try again:"
    echo "  apt-get install -y ${missing[*]}"
    exit 1
fi
