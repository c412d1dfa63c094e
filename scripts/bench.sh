#!/usr/bin/env bash
# Builds an optimised, unsanitised configuration and runs every benchmark program (or those named).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVARO_TESTING=ON -DKELVARO_SANITIZE=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for b in "$build"/bench/bench_*; do
  name=$(basename "$b"); [[ $# -eq 0 || " $* " == *" ${name#bench_} "* ]] || continue
  "$b" --benchmark_min_time=0.2
done
