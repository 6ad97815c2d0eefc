#!/usr/bin/env bash
# Makes sure the Debian packages a purpose needs are installed.
# Usage: ensure-packages.sh PURPOSE PACKAGE...
# As root it installs the missing ones, saying so in one line (and, on a terminal, showing apt's
# progress on a second); otherwise it prints the command
# to run and exits with status 2. Both paths install the same set with the same flags.
set -euo pipefail
purpose=$1
shift
# A package counts as there when an installed one provides it (another vendor's nodejs carries
# npm and conflicts with Debian's).
provided=
Provided() {
    [ -n "$provided" ] || provided=$(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
        awk -F'|' '$1 ~ /^ii/ { n = split($2, names, ","); for (i = 1; i <= n; i++) {
            sub(/^ +/, "", names[i]); sub(/[ :].*/, "", names[i]); print names[i] } }')
    grep -qxF "$1" <<<"$provided"
}
missing=()
for package in "$@"; do
    [[ " ${missing[*]} " == *" $package "* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" && ! Provided "$package"; then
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
    export DEBIAN_FRONTEND=noninteractive
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    # On a terminal one line shows where apt is (from its status descriptor); in a log nothing
    # but the first line. apt's chatter is kept aside and shown in full when something fails.
    [ -t 1 ] && onTerminal=true || onTerminal=false
    ShowProgress() {  # reads apt's status lines and the command's status; exits with it
        local line kind percent what
        while IFS= read -r line; do
            case $line in
            status:*) $onTerminal && printf '\r\033[K'; return "${line#status:}" ;;
            dlstatus:* | pmstatus:*)
                IFS=: read -r kind _ percent what <<<"$line"
                [ "$kind" = dlstatus ] && what="downloading: $what"
                $onTerminal && printf '\r\033[K  %3d%%  %.70s' "${percent%.*}" "$what"
                ;;
            esac
        done
        return 1
    }
    run() {  # apt-get ARGUMENT...
        local status=()
        $onTerminal && printf '\r\033[K  apt-get %s…' "$1" && status=(-o APT::Status-Fd=3)
        { apt-get ${status[@]+"${status[@]}"} "$@" 3>&1 >>"$log" 2>&1 && echo status:0 || echo "status:$?"; } | ShowProgress
    }
    must() { run "$@" || { cat "$log" >&2; exit 1; }; }
    echo "Installing Debian packages for $purpose: ${missing[*]}"
    begin=$SECONDS
    $needsUpdate && must update
    if $onTerminal; then
        # With what they depend on: the count apt installs.
        count=$(apt-get install -s --no-install-recommends "${missing[@]}" 2>/dev/null | grep -c '^Inst ') || true
        [ "$count" = 1 ] && echo "  1 package" || echo "  $count packages"
    fi
    if ! run "${install[@]:1}"; then
        # Stale lists name versions the mirror no longer has: the second try's log is the one shown.
        : >"$log"
        must update
        must "${install[@]:1}"
    fi
    $onTerminal && echo "  installed in $((SECONDS - begin)) s"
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
