#!/usr/bin/env bash
# Runs every fuzz target of a build for a number of seconds each, several at once.
set -euo pipefail
KELVARO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KELVARO_ROOT
build=$1; seconds=${2:-30}
jobs=$(nproc)  # each target runs on one core
shopt -s nullglob
targets=()
for f in "$build"/fuzz/fuzz_*; do
  [[ -x "$f" && ! -d "$f" ]] && targets+=("$f")
done
run_one() {
  local f=$1 seconds=$2 build=$3 name
  name=$(basename "$f")
  local corpus="$build/fuzz/corpus-$name"; mkdir -p "$corpus"
  local seeds="$KELVARO_ROOT/fuzz/seeds/${name#fuzz_}"
  local dirs=("$corpus"); [[ -d "$seeds" ]] && dirs+=("$seeds")
  if "$f" -max_total_time="$seconds" -print_final_stats=0 "${dirs[@]}" 2>"$build/fuzz/$name.log"; then
    echo "fuzzed $name for ${seconds}s"
  else
    echo "FUZZ FAILURE in $name:"; tail -n 60 "$build/fuzz/$name.log"; return 1
  fi
}
export -f run_one
[[ ${#targets[@]} -eq 0 ]] && exit 0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build"
