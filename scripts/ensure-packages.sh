#!/usr/bin/env bash
# Makes sure the Debian packages a purpose needs are installed.
# Usage: ensure-packages.sh PURPOSE PACKAGE...
# As root it installs the missing ones, saying so in one line; otherwise it prints the command
# to run and exits with status 2. Both paths install the same set with the same flags.
set -euo pipefail
purpose=$1
shift
missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# On a fresh system the package lists are empty and apt knows none of the missing packages.
needsUpdate=false
for package in "${missing[@]}"; do
    if ! apt-cache show --no-all-versions "$package" >/dev/null 2>&1; then
        needsUpdate=true
        break
    fi
done
install=(apt-get install -y --no-install-recommends "${missing[@]}")

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing Debian packages for $purpose: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    # apt's chatter is kept aside and shown only when something fails.
    run() { "$@" >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }; }
    if $needsUpdate; then
        run apt-get update
        run "${install[@]}"
    elif ! "${install[@]}" >>"$log" 2>&1; then
        # Stale lists name versions the mirror no longer has.
        run apt-get update
        run "${install[@]}"
    fi
    exit 0
fi

if command -v sudo >/dev/null 2>&1; then
    as="with sudo"
    prefix="sudo "
else
    as="as root"
    prefix=""
fi
command="$prefix${install[*]}"
$needsUpdate && command="${prefix}apt-get update && $command"
echo "Missing Debian packages for $purpose: ${missing[*]}" >&2
echo "Run this $as, then try again:" >&2
echo "  $command" >&2
exit 2
