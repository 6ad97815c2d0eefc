#!/bin/sh
# Runs every fuzz target built in BUILD for SECONDS each, one after another, keeping what the
# runs learn in BUILD/long/NAME (its corpus and its findings) from one run to the next.
# usage: run_all.sh BUILD SECONDS
set -u
build=$1 seconds=$2
here=$(dirname "$0")
failed=
for target in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    work=$build/long/$name
    mkdir -p "$work"
    if sh "$here/run.sh" "$target" "$here/corpus/$name" "$seconds" "$work" >"$work/log" 2>&1; then
        echo "$name: ${seconds} s, $(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/log" | grep -o '[0-9]*$') runs, nothing found"
    else
        failed="$failed $name"
        echo "$name: FOUND a failing input (in $work/findings):"
        grep -E 'ERROR|property broken|SUMMARY|Test unit written' "$work/log" | head -5
    fi
done
[ -z "$failed" ] || { echo "fuzz findings in:$failed"; exit 1; }
