#!/usr/bin/env bash
# The program's answers to --help, --version and a refused option, none of which may touch the
# terminal; and the manual pages and the README, which must name every option --help lists.
# Usage: command_line.sh PROGRAM SOURCE_ROOT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
program=$1
root=$2

"$program" --version >"$scratch/out" 2>"$scratch/err" </dev/null
status=$?
[ $status -eq 0 ] || fail "--version exits $status"
grep -Eqx 'numirax [0-9]+\.[0-9]+\.[0-9]+' "$scratch/out" || fail "--version prints: $(cat "$scratch/out")"

"$program" --help >"$scratch/out" 2>"$scratch/err" </dev/null
status=$?
[ $status -eq 0 ] || fail "--help exits $status"
grep -q -- '--window' "$scratch/out" || fail "--help does not list --window"
[ -s "$scratch/err" ] && fail "--help writes to standard error"
# Every option of --help, in the synopsis and the options of both manual pages, and in the README.
for option in $(sed -n 's/^  \(--[a-z]*\) .*/\1/p' "$scratch/out"); do
    roff=${option//-/\\-}
    for page in "$root/packaging/numirax.6.in" "$root/packaging/numirax.fr.6.in"; do
        grep -qF -- "$roff" "$page" || fail "$(basename "$page") does not name $option"
    done
    grep -qF -- "$option" "$root/README.md" || fail "README.md does not name $option"
done

"$program" --mute --bogus >"$scratch/out" 2>"$scratch/err" </dev/null
status=$?
[ $status -eq 2 ] || fail "an unknown option exits $status"
[ -s "$scratch/out" ] && fail "an unknown option writes to standard output: $(od -c "$scratch/out" | head -3)"
[ "$(head -n 1 "$scratch/err")" = "numirax: unknown option '--bogus'" ] || fail "error line: $(head -n 1 "$scratch/err")"
grep -q '^Usage: numirax' "$scratch/err" || fail "no usage after the error"

# On a terminal the refusal is plain text: no escape sequence, no screen switch.
if command -v script >/dev/null; then
    script -qec "'$program' --bogus" /dev/null </dev/null >"$scratch/tty" 2>&1
    grep -q $'\x1b' "$scratch/tty" && fail "a refusal on a terminal sends escape sequences: $(od -c "$scratch/tty" | head -3)"
    grep -q "unknown option" "$scratch/tty" || fail "a refusal on a terminal shows no error: $(cat "$scratch/tty")"
fi

Finish "command line: all answers as expected"
