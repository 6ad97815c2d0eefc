#!/usr/bin/env bash
# The README's pictures: drawing every session twice gives the same bytes, so that
# `make screenshots` changes a picture only when the screen it shows has changed. (Whether the
# screens are right is the golden test's business, against these same pictures.)
# Usage: screenshots.sh SNAPSHOT_TOOL PICTURES_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
tool=$1
pictures=$2

sessions=$("$tool" --list | cut -d' ' -f1)
[ -n "$sessions" ] || fail "no sessions listed"
mkdir "$scratch/first" "$scratch/second"
for session in $sessions; do
    for run in first second; do
        "$tool" "$session" "$scratch/$run/$session.png" || fail "$session: the tool fails"
    done
    cmp -s "$scratch/first/$session.png" "$scratch/second/$session.png" || fail "$session: a second run gives other bytes"
done
# Every picture in the README still has its session.
for picture in "$pictures"/*.png; do
    grep -qx "$(basename "$picture" .png)" <<<"$sessions" || fail "$picture has no session"
done

Finish "screenshots: $(echo $sessions | wc -w) pictures, the same bytes each time"
