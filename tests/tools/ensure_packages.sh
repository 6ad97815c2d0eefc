#!/usr/bin/env bash
# The package check against fake dpkg-query, apt-cache, apt-get, id and sudo on the path.
# Usage: ensure_packages.sh SCRIPT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
script=$(realpath "$1")

fakes=$scratch/bin
mkdir "$fakes"
for tool in grep cat cp rm mktemp awk; do ln -s "$(command -v $tool)" "$fakes/$tool"; done
# Installed packages are listed in $scratch/installed, known ones (the package lists) in
# $scratch/known; apt-get and sudo log how they were called.
# Without a package named, dpkg-query lists what the installed packages provide.
cat >"$fakes/dpkg-query" <<FAKE
#!/bin/bash
[ \$# -eq 2 ] && { cat "$scratch/provides"; exit 0; }
grep -qx "\${@: -1}" "$scratch/installed" && echo "install ok installed"
exit 0
FAKE
cat >"$fakes/apt-cache" <<FAKE
#!/bin/bash
grep -qx "\${@: -1}" "$scratch/known"
FAKE
# On a terminal apt-get is asked for its status lines and to count what it would install.
cat >"$fakes/apt-get" <<FAKE
#!/bin/bash
[ "\$2" = -s ] && { printf 'Inst %s\\n' "\${@:4}"; exit 0; }
echo "apt-get \$*" >>"$scratch/calls"
echo "debconf: delaying package configuration, since apt-utils is not installed" >&2
[ "\$1" = -o ] && echo "pmstatus:libgtest-dev:50.0:Unpacking libgtest-dev" >&3
[ "\$1" = update ] && cp "$scratch/all" "$scratch/known"
[ -e "$scratch/broken" ] && { echo "E: Sub-process /usr/bin/dpkg returned an error code (1)"; exit 100; }
exit 0
FAKE
cat >"$fakes/id" <<FAKE
#!/bin/bash
cat "$scratch/uid"
FAKE
printf 'cmake\nninja-build\nlibgtest-dev\n' >"$scratch/all"
printf 'ii |\nii |npm, nodejs-legacy (= 20)\nrc |cmake\n' >"$scratch/provides"
find "$fakes" -type f -exec chmod +x {} +  # the fakes, not the tools the links lead to
mkfifo "$scratch/keys"

# Runs the check as user $1 ("root" or "plain") with sudo present or not ($2), lists full or
# empty ($3), the installed packages given after.
check() {
    [ "$1" = root ] && echo 0 >"$scratch/uid" || echo 1000 >"$scratch/uid"
    rm -f "$fakes/sudo" "$scratch/calls"
    [ "$2" = sudo ] && printf '#!/bin/bash\nexit 0\n' >"$fakes/sudo" && chmod +x "$fakes/sudo"
    [ "$3" = full ] && cp "$scratch/all" "$scratch/known" || : >"$scratch/known"
    shift 3
    printf '%s\n' "$@" >"$scratch/installed"
    local run="PATH=$fakes /bin/bash $script play cmake ninja-build libgtest-dev ${extra:-}"
    if [ -n "${onTerminal:-}" ]; then
        # script(1) types its standard input into the terminal, and its end as an end-of-file
        # key, which the terminal may echo into the output: it gets one that stays open and silent.
        script -qec "$run" /dev/null 0<>"$scratch/keys" >"$scratch/out" 2>&1
    else
        bash -c "$run" >"$scratch/out" 2>&1
    fi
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

# A package named twice is installed once; one that an installed package provides (npm in
# another vendor's nodejs) counts as there, one that a removed package provided does not
# (cmake here, whose name a removed package's Provides keeps: it is installed).
extra="cmake npm" check root none full ninja-build libgtest-dev
expect "provided or named twice" "Installing Debian packages for play: cmake
apt-get install -y --no-install-recommends cmake" "$output
$calls"

# On a terminal: the count, a line that apt's status moves, and the time; nothing else, whatever
# the check's own standard input holds (at its end, or a stray byte).
printf '\0' >"$scratch/stray"
for input in /dev/null "$scratch/stray"; do
    onTerminal=yes check root none full cmake ninja-build <"$input"
    progress=$(tr '\r' '\n' <"$scratch/out" | sed 's/\x1b\[K//g')
    for line in "Installing Debian packages for play: libgtest-dev" "  1 package" "   50%  Unpacking libgtest-dev"; do
        grep -qxF "$line" <<<"$progress" || fail "on a terminal, input $input: no line [$line] in: $(cat -v "$scratch/out")"
    done
    grep -qx '  installed in [0-9]* s' <<<"$progress" || fail "on a terminal, input $input: no time in: $(cat -v "$scratch/out")"
done

# A failure shows apt's whole output, after the retry with fresh lists.
touch "$scratch/broken"
check root none full cmake ninja-build
expect "root, failure: status" 1 "$status"
expect "root, failure: apt's output in full" "Installing Debian packages for play: libgtest-dev
debconf: delaying package configuration, since apt-utils is not installed
E: Sub-process /usr/bin/dpkg returned an error code (1)" "$output"
rm "$scratch/broken"

Finish "package check: all cases as expected"
