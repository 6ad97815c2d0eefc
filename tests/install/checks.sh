# What the install and the package tests share: their arguments and the checks of an
# installed tree.
# Usage, from a test script: source checks.sh BUILD_DIR VERSION
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
build=$1
version=$2

# The program writes its texts in the locale's character set, and the checks expect them in
# UTF-8 ("Entrée"), whatever locale the machine is left in: C.UTF-8 or the first UTF-8 one.
utf8=$(locale -a 2>/dev/null | grep -ixm1 'C\.utf-\?8' || locale -a 2>/dev/null | grep -im1 'utf-\?8$')
[ -n "$utf8" ] || { echo "FAIL: no UTF-8 locale on this machine (locale -a)"; exit 1; }
export LC_ALL=$utf8
unset LANGUAGE

# The files a player needs, under ROOT/PREFIX.
CheckFiles() {  # root prefix
    local base=$1$2
    for file in games/numirax share/man/man6/numirax.6.gz share/man/fr/man6/numirax.6.gz \
        share/applications/numirax.desktop share/metainfo/numirax.metainfo.xml share/doc/numirax/copyright share/doc/numirax/changelog.gz; do
        [ -f "$base/$file" ] || fail "$file is not installed"
    done
    [ -x "$base/games/numirax" ] || fail "the program is not executable"
    for size in 48 128 256; do
        local icon=$base/share/icons/hicolor/${size}x$size/apps/numirax.png
        file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "icon $size: $(file -b "$icon")"
    done
    desktop-file-validate "$base/share/applications/numirax.desktop" || fail "desktop entry refused"
    grep -qx 'Exec=numirax --window' "$base/share/applications/numirax.desktop" || fail "desktop entry does not start the window game"
    # The AppStream metadata: valid (the screenshots' addresses are not fetched), for this
    # release, in both languages, naming the desktop entry.
    local metainfo=$base/share/metainfo/numirax.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$scratch/appstream" 2>&1 || fail "AppStream metadata refused: $(cat "$scratch/appstream")"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "AppStream metadata has no release $version"
    for element in '<summary xml:lang="fr">' '<p xml:lang="fr">' '<content_rating ' '<screenshot type="default">' \
        '<launchable type="desktop-id">numirax.desktop<'; do
        grep -qF "$element" "$metainfo" || fail "AppStream metadata lacks $element"
    done
    # Each manual page is found by its language and renders without a warning.
    local language heading
    for language in en:NAME fr:NOM; do
        heading=${language#*:}
        language=${language%:*}
        MANPATH=$base/share/man MANWIDTH=80 man --warnings -L "$language" 6 numirax >"$scratch/man" 2>"$scratch/man-warnings" ||
            fail "man -L $language numirax fails: $(cat "$scratch/man-warnings")"
        [ -s "$scratch/man-warnings" ] && fail "man -L $language warns: $(cat "$scratch/man-warnings")"
        grep -qx "$heading" "$scratch/man" || fail "man -L $language shows no $heading section"
    done
}

# The installed program answers its options and plays a whole game from a file.
CheckProgram() {  # program version
    local program=$1
    "$program" --version >"$scratch/out" 2>&1 </dev/null || fail "--version fails"
    [ "$(cat "$scratch/out")" = "numirax $2" ] || fail "--version says: $(cat "$scratch/out")"
    "$program" --help >"$scratch/out" 2>&1 </dev/null || fail "--help fails"
    grep -q -- '--window' "$scratch/out" || fail "--help does not list --window"
    "$program" --no-such-option >"$scratch/out" 2>"$scratch/err" </dev/null
    local status=$?
    [ $status -eq 2 ] || fail "an unknown option exits $status"
    [ "$(head -n 1 "$scratch/err")" = "numirax: unknown option '--no-such-option'" ] ||
        fail "an unknown option says: $(cat "$scratch/err")"

    # No terminal: the keys come from the file and nothing waits. Title, menu, name, then each
    # turn's poll takes an x and the line a guess of 0, never the secret. With all ten guesses
    # the game ends and N goes back to the menu, whose poll meets the end of the input: a
    # normal end. One guess fewer leaves the last line to meet it, which is reported.
    local guesses expected
    for guesses in 10:"" 9:"Entrée hors des limites du fichier"; do
        expected=${guesses#*:}
        guesses=${guesses%%:*}
        { printf '\r\rJean\r'; for _ in $(seq "$guesses"); do printf 'x0\r'; done; printf n; } >"$scratch/keys"
        timeout 60 setsid -w "$program" <"$scratch/keys" >"$scratch/out" 2>&1
        status=$?
        [ $status -eq 0 ] || fail "a game of $guesses guesses from a file exits $status"
        if [ -z "$expected" ]; then
            [ -s "$scratch/out" ] && fail "a whole game from a file writes: $(cat "$scratch/out")"
        else
            grep -q "^$expected" "$scratch/out" || fail "$guesses guesses from a file end without the report: $(cat "$scratch/out")"
        fi
    done
}
