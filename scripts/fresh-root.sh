#!/usr/bin/env bash
# Tries the README's two commands on a fresh Debian 12: a minimal root made by debootstrap from
# this machine's apt sources, with only git, make, ca-certificates and sudo, the repository
# cloned in, and LANG unset. As root: `make test`, then `make play` to the title and out through
# Quitter. As a plain user with sudo, in a second fresh root: `make play` stops with the apt-get
# line and status 2, the line is run as root, then `make play`; the same for `make test`.
# One line per step with its time and result; the roots and their mounts go on any end.
# Needs root (debootstrap, chroot, mounts). Usage: sudo bash scripts/fresh-root.sh [REPOSITORY]
set -uo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-root.sh needs root (debootstrap, chroot and mounts): sudo bash $0 $*" >&2
    exit 2
fi
# In a mount namespace of its own, whatever is mounted for the roots vanishes with the script,
# however it ends, and is never seen outside it.
if [ -z "${NUMIRAX_FRESH_ROOT_NAMESPACE:-}" ]; then
    NUMIRAX_FRESH_ROOT_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

repository=$(cd "${1:-$(dirname "$0")/..}" && git rev-parse --show-toplevel) || exit 2
support=$(cd "$(dirname "$0")/../tests/support" && pwd)
work=$(mktemp -d "${TMPDIR:-/var/tmp}/numirax-fresh.XXXXXX")
logs=$work/logs
mkdir -p "$logs"
roots=()
failures=0
stepPid= stepName= stepBegin=0

Unmount() {  # root: everything mounted below it, deepest first
    local mountPoint
    for mountPoint in $(awk -v root="$1/" 'index($2, root) == 1 {print $2}' /proc/self/mounts | sort -r); do
        umount "$mountPoint" 2>/dev/null || umount -l "$mountPoint"
    done
}
# Whatever still runs inside a root (a step cut short) ends first.
StopInRoots() {
    local proc root
    if [ -n "$stepPid" ]; then
        printf '%-58s %5ss  %s\n' "$stepName" $((SECONDS - stepBegin)) "INTERRUPTED"
        kill "$stepPid" 2>/dev/null
    fi
    for proc in /proc/[0-9]*; do
        root=$(readlink "$proc/root" 2>/dev/null) || continue
        case $root in "$work"/*) kill -KILL "${proc#/proc/}" 2>/dev/null ;; esac
    done
    wait 2>/dev/null
}
CleanUp() {
    local root
    StopInRoots
    for root in "${roots[@]}"; do Unmount "$root"; done
    # Only once nothing is mounted below it, and never across into another file system.
    if ! grep -q " $work/" /proc/self/mounts; then
        cp -r "$logs" "$work.logs" 2>/dev/null
        rm -rf --one-file-system "$work"
        echo "Logs: $work.logs"
    else
        echo "Left $work: still mounted below it" >&2
    fi
}
trap CleanUp EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

started=$(date +%s)
# Step NAME COMMAND...: runs COMMAND with its output in a log, prints one line with the time and
# the result, and on a failure the end of the log.
Step() {
    local name=$1 log
    shift
    log=$logs/$(printf '%02d' $((${#stepsDone[@]} + 1)))-$(tr -c 'A-Za-z0-9\n' - <<<"$name" | head -c 60).log
    stepsDone+=("$name")
    local begin=$SECONDS
    stepName=$name
    stepBegin=$begin
    # In the background, so that a signal to the script is acted on at once.
    "$@" >"$log" 2>&1 &
    stepPid=$!
    wait "$stepPid"
    local status=$?
    stepPid=
    local result=ok
    [ $status -eq 0 ] || { result="FAILED (status $status)"; failures=$((failures + 1)); }
    printf '%-58s %5ss  %s\n' "$name" $((SECONDS - begin)) "$result"
    if [ $status -ne 0 ]; then
        # Without the lines of the tests that started or passed.
        grep -avE '^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed ' "$log" | tail -n 60 | sed 's/^/    | /'
    fi
    return $status
}
stepsDone=()

# The Debian mirror of this machine's apt sources (deb822 or one-line form) for bookworm.
Mirror() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN {RS = ""} /(^|\n)Suites:[^\n]*[ \t]bookworm([ \t]|\n|$)/ {
                 match($0, /(^|\n)URIs:[ \t]*[^ \t\n]+/); uri = substr($0, RSTART, RLENGTH)
                 sub(/^\n?URIs:[ \t]*/, "", uri); print uri; exit }' "$file"
    done
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" && $0 ~ / bookworm / {for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) {print $i; exit}}'
}

# What the machine needs to reach its registries: apt sources and settings, the extra
# certificate authorities, DNS, and npm's settings (the global ones and root's, given to the
# player too). Copied as they are: nothing of them is written into the project.
CarryIn() {  # root
    local root=$1 file
    mkdir -p "$root/etc/apt/sources.list.d" "$root/etc/apt/apt.conf.d" "$root/usr/local/share/ca-certificates"
    # The machine's sources in place of the one debootstrap wrote, which would name them twice.
    rm -f "$root/etc/apt/sources.list"
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && cp "$file" "$root$file"
    done
    cp /etc/apt/apt.conf.d/* "$root/etc/apt/apt.conf.d/" 2>/dev/null
    cp -r /etc/apt/trusted.gpg.d "$root/etc/apt/" 2>/dev/null
    cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    cp /etc/hosts "$root/etc/hosts"
    for file in /etc/npmrc /usr/etc/npmrc; do
        [ -f "$file" ] && mkdir -p "$root${file%/*}" && cp "$file" "$root$file"
    done
    if [ -f /root/.npmrc ]; then
        install -m 600 /root/.npmrc "$root/root/.npmrc"
    fi
    return 0
}

Mount() {  # root
    local root=$1
    mount -t proc proc "$root/proc" &&
        mount -t sysfs sysfs "$root/sys" &&
        mount --bind /dev "$root/dev" &&
        mount --bind /dev/pts "$root/dev/pts" &&
        mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
}

MakeRoot() {  # root mirror
    debootstrap --variant=minbase bookworm "$1" "$2"
}

Prepare() {  # root: the four packages, the player with sudo, the repository
    local root=$1
    CarryIn "$root" &&
        Mount "$root" &&
        chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
            sh -c 'apt-get update && apt-get install -y --no-install-recommends git make ca-certificates sudo' &&
        chroot "$root" useradd --create-home --shell /bin/bash --groups sudo player &&
        echo 'player ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/player" &&
        chmod 440 "$root/etc/sudoers.d/player" &&
        { [ ! -f /root/.npmrc ] || install -m 600 -o 1000 -g 1000 /root/.npmrc "$root/home/player/.npmrc"; } &&
        chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root git config --global --add safe.directory '*' &&
        git clone --quiet --no-hardlinks "$repository" "$root/home/player/numirax" &&
        chown -R 1000:1000 "$root/home/player/numirax"
}

# In the root as root, or as the player: a login-like environment without LANG.
AsRoot() {  # root command
    chroot "$1" env -i HOME=/root USER=root LOGNAME=root TERM=xterm-256color \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /home/player/numirax && $2"
}
AsPlayer() {  # root command
    chroot --userspec=player:player --groups=player,sudo "$1" env -i HOME=/home/player USER=player \
        LOGNAME=player TERM=xterm-256color PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
        bash -c "cd /home/player/numirax && $2"
}

# `make play` in a pseudo-terminal: the title, a key, the menu, Up onto Quitter, Enter, the
# farewell, Enter, and status 0.
PlayToQuitter() {  # root as
    local rootDir=$1 as=$2
    local command
    command=$(declare -f AsRoot AsPlayer; echo "$as \"$rootDir\" 'make play'")
    /usr/bin/python3 - "$support" "$command" <<'PYTHON'
import sys
sys.path.insert(0, sys.argv[1])
from pseudo_terminal import ENTER, UP, Terminal
terminal = Terminal(["bash", "-c", sys.argv[2]], rows=30, columns=80)
try:
    title = "Appuyez sur une touche pour commencer"
    # The build comes first; a make that ends before the title ends the wait.
    terminal.WaitUntil(lambda: title in terminal.Text() or terminal.process.poll() is not None, 900, "the title")
    assert title in terminal.Text(), "make play ended with %s before the title" % terminal.process.poll()
    terminal.Send(b" ")
    terminal.WaitFor("Quitter")
    terminal.Send(UP, ENTER)
    terminal.WaitFor("M  E  R  C  I")
    terminal.Send(ENTER)
    status = terminal.Exit(timeout=60)
finally:
    print(bytes(terminal.received).decode("utf-8", "replace")[-4000:])
    terminal.Close()
print("status", status)
sys.exit(status)
PYTHON
}

# Without the packages, as the player: status 2 and the apt-get line, which is then run as root
# (kept in a file: each step runs in a subshell of its own).
StopsWithLine() {  # root target
    local status
    AsPlayer "$1" "make $2" </dev/null >"$work/stop.out" 2>&1
    status=$?
    cat "$work/stop.out"
    sed -n 's/^  \(sudo .*apt-get .*\)$/\1/p' "$work/stop.out" | tail -n 1 >"$work/printed-line"
    [ $status -eq 2 ] || { echo "expected status 2, got $status"; return 1; }
    [ -s "$work/printed-line" ] || { echo "no sudo apt-get line printed"; return 1; }
}
RunPrintedLine() {  # root
    local line
    line=$(cat "$work/printed-line")
    echo "+ $line"
    [ -n "$line" ] && AsRoot "$1" "$line" </dev/null
}

echo "Fresh Debian 12 roots in $work, repository $repository at $(git -C "$repository" rev-parse --short HEAD)"
mirror=$(Mirror | head -n 1)
[ -n "$mirror" ] || { echo "No bookworm mirror in this machine's apt sources" >&2; exit 1; }

rootA=$work/as-root
roots+=("$rootA")
Step "debootstrap --variant=minbase bookworm" MakeRoot "$rootA" "$mirror" || exit 1
rootB=$work/as-player
roots+=("$rootB")
Step "copy of the fresh root for the player" cp -a "$rootA" "$rootB" || exit 1
Step "root: git make ca-certificates sudo, the clone" Prepare "$rootA" || exit 1
Step "player root: git make ca-certificates sudo, the clone" Prepare "$rootB" || exit 1

Step "as root: make test" AsRoot "$rootA" "make test </dev/null"
Step "as root: make play to the title, out through Quitter" PlayToQuitter "$rootA" AsRoot
Unmount "$rootA"
rm -rf --one-file-system "$rootA"

Step "as player: make play stops with the line, status 2" StopsWithLine "$rootB" play &&
    Step "as root: the printed line" RunPrintedLine "$rootB"
Step "as player: make play to the title, out through Quitter" PlayToQuitter "$rootB" AsPlayer
Step "as player: make test stops with the line, status 2" StopsWithLine "$rootB" test &&
    Step "as root: the printed line" RunPrintedLine "$rootB"
Step "as player: make test" AsPlayer "$rootB" "make test </dev/null"

printf '%-58s %5ss  %s\n' "all steps" $(($(date +%s) - started)) \
    "$([ $failures -eq 0 ] && echo ok || echo "$failures FAILED")"
exit $((failures > 0))
