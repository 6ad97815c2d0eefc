#!/bin/sh
# Runs one fuzz target for a number of seconds, starting from its seed corpus.
# usage: run.sh TARGET SEEDS SECONDS WORKDIR [fresh]
# New inputs that widen coverage go to WORKDIR/corpus (the seeds in the tree stay as they are);
# an input that fails is kept in WORKDIR/findings, named after the way it failed.
# With "fresh", the inputs found by earlier runs are forgotten first.
set -eu
target=$1 seeds=$2 seconds=$3 work=$4
[ "${5:-}" = fresh ] && rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/findings"
exec "$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/corpus" "$seeds"
