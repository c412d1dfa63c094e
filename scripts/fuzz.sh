#!/usr/bin/env bash
# Runs every fuzz target of a build for a number of seconds each.
set -euo pipefail
build=$1; seconds=${2:-30}
shopt -s nullglob
for f in "$build"/fuzz/fuzz_*; do
  [[ -x "$f" && ! -d "$f" ]] || continue
  corpus="$build/fuzz/corpus-$(basename "$f")"; mkdir -p "$corpus"
  echo "fuzzing $(basename "$f") for ${seconds}s"
  "$f" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>"$build/fuzz/$(basename "$f").log" \
    || { tail -n 60 "$build/fuzz/$(basename "$f").log"; exit 1; }
done
