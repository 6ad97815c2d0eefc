#!/usr/bin/env bash
# The Debian package: made by CPack, its contents and dependencies, installed into a scratch
# root with dpkg and removed again, and lintian's verdict (errors fail; warnings are shown).
# Usage: package.sh BUILD_DIR VERSION
source "$(dirname "$0")/checks.sh" "$@"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/packages" >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
deb=$(echo "$scratch"/packages/numirax_"$version"_*.deb)
[ -f "$deb" ] || { echo "FAIL: no package numirax_${version}_*.deb: $(ls "$scratch/packages")"; exit 1; }

# Contents: exactly the files a player needs, owned by root.
dpkg-deb -c "$deb" >"$scratch/contents" || fail "dpkg-deb cannot list the package"
files=$(awk '$1 !~ /^d/ {print $6}' "$scratch/contents" | sort)
expected=$(sort <<'LIST'
./usr/games/numirax
./usr/share/applications/numirax.desktop
./usr/share/doc/numirax/changelog.gz
./usr/share/doc/numirax/copyright
./usr/share/icons/hicolor/128x128/apps/numirax.png
./usr/share/icons/hicolor/256x256/apps/numirax.png
./usr/share/icons/hicolor/48x48/apps/numirax.png
./usr/share/man/fr/man6/numirax.6.gz
./usr/share/man/man6/numirax.6.gz
./usr/share/metainfo/numirax.metainfo.xml
LIST
)
[ "$files" = "$expected" ] || fail "package contents: $(diff <(echo "$expected") <(echo "$files"))"
awk '$2 != "root/root"' "$scratch/contents" | grep . && fail "files not owned by root"

# Dependencies: the C and C++ run-times, and SDL2 when the program links it, with Xlib, which
# SDL2 needs anyway and the window reads a flood of keyboard remappings through, and D-Bus's;
# nothing else. The speech service and its client library, loaded only to speak, are suggested.
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in $(echo "$depends" | sed 's/([^)]*)//g; s/,/ /g'); do
    case $dependency in
    libc6 | libgcc-s1 | libstdc++6 | libsdl2-2.0-0 | libx11-6 | libdbus-1-3) ;;
    *) fail "unexpected dependency $dependency (Depends: $depends)" ;;
    esac
done
if ldd "$build/numirax" | grep -q libSDL2; then
    grep -q libsdl2-2.0-0 <<<"$depends" || fail "the program links SDL2 but the package does not depend on it: $depends"
fi
[ "$(dpkg-deb -f "$deb" Suggests)" = "speech-dispatcher, libspeechd2" ] || fail "suggests $(dpkg-deb -f "$deb" Suggests)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"

# Installed into a root of its own (its dependencies are the host's), then purged: nothing stays.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: >"$root/var/lib/dpkg/status"
# dpkg runs ldconfig and start-stop-daemon from the administrator's PATH, which a user's lacks.
export PATH=$PATH:/usr/sbin:/sbin
dpkg=(dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --force-script-chrootless)
"${dpkg[@]}" -i "$deb" >"$scratch/log" 2>&1 || fail "dpkg -i: $(cat "$scratch/log")"
CheckFiles "$root" /usr
CheckProgram "$root/usr/games/numirax" "$version"
"${dpkg[@]}" --purge numirax >"$scratch/log" 2>&1 || fail "dpkg --purge: $(cat "$scratch/log")"
left=$(cd "$root" && find . -mindepth 1 -not -path './var*')
[ -z "$left" ] || fail "left after removal: $left"

# lintian: no error. It warns when run as root, which says nothing about the package.
lintian --tag-display-limit 0 --display-info "$deb" >"$scratch/lintian" 2>&1
grep -v '^running with root privileges' "$scratch/lintian" | sed 's/^/lintian: /'
grep -q '^E: ' "$scratch/lintian" && fail "lintian reports errors"

Finish "package: all checks passed"
