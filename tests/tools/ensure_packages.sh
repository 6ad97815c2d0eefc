#!/usr/bin/env bash
# The package check against fake dpkg-query, apt-cache, apt-get, id and sudo on the path.
# Usage: ensure_packages.sh SCRIPT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
script=$(realpath "$1")

fakes=$scratch/bin
mkdir "$fakes"
for tool in grep cat cp rm mktemp; do ln -s "$(command -v $tool)" "$fakes/$tool"; done
# Installed packages are listed in $scratch/installed, known ones (the package lists) in
# $scratch/known; apt-get and sudo log how they were called.
cat >"$fakes/dpkg-query" <<FAKE
#!/bin/bash
grep -qx "\${@: -1}" "$scratch/installed" && echo "install ok installed"
exit 0
FAKE
cat >"$fakes/apt-cache" <<FAKE
#!/bin/bash
grep -qx "\${@: -1}" "$scratch/known"
FAKE
cat >"$fakes/apt-get" <<FAKE
#!/bin/bash
echo "apt-get \$*" >>"$scratch/calls"
echo "debconf: delaying package configuration, since apt-utils is not installed" >&2
[ "\$1" = update ] && cp "$scratch/all" "$scratch/known"
exit 0
FAKE
cat >"$fakes/id" <<FAKE
#!/bin/bash
cat "$scratch/uid"
FAKE
printf 'cmake\nninja-build\nlibgtest-dev\n' >"$scratch/all"
chmod +x "$fakes"/*

# Runs the check as user $1 ("root" or "plain") with sudo present or not ($2), lists full or
# empty ($3), the installed packages given after.
check() {
    [ "$1" = root ] && echo 0 >"$scratch/uid" || echo 1000 >"$scratch/uid"
    rm -f "$fakes/sudo" "$scratch/calls"
    [ "$2" = sudo ] && printf '#!/bin/bash\nexit 0\n' >"$fakes/sudo" && chmod +x "$fakes/sudo"
    [ "$3" = full ] && cp "$scratch/all" "$scratch/known" || : >"$scratch/known"
    shift 3
    printf '%s\n' "$@" >"$scratch/installed"
    PATH=$fakes /bin/bash "$script" play cmake ninja-build libgtest-dev >"$scratch/out" 2>&1
    status=$?
    output=$(cat "$scratch/out")
    calls=$(cat "$scratch/calls" 2>/dev/null)
}

expect() {  # what, expected, actual
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

check plain sudo full cmake ninja-build libgtest-dev
expect "all present: status" 0 "$status"
expect "all present: output" "" "$output"

check plain sudo full cmake
expect "plain user: status" 2 "$status"
expect "plain user with sudo" "Missing Debian packages for play: ninja-build libgtest-dev
Run this with sudo, then try again:
  sudo apt-get install -y --no-install-recommends ninja-build libgtest-dev" "$output"
expect "plain user: nothing installed" "" "$calls"

check plain none empty cmake
expect "no sudo, empty lists" "Missing Debian packages for play: ninja-build libgtest-dev
Run this as root, then try again:
  apt-get update && apt-get install -y --no-install-recommends ninja-build libgtest-dev" "$output"

check root none full cmake ninja-build
expect "root: status" 0 "$status"
expect "root: one line" "Installing Debian packages for play: libgtest-dev" "$output"
expect "root: the same command" "apt-get install -y --no-install-recommends libgtest-dev" "$calls"

check root none empty
expect "root, empty lists: one line" "Installing Debian packages for play: cmake ninja-build libgtest-dev" "$output"
expect "root, empty lists: update first" "apt-get update
apt-get install -y --no-install-recommends cmake ninja-build libgtest-dev" "$calls"

Finish "package check: all cases as expected"
