#!/usr/bin/env bash
# Regenerates docs/screenshots/: builds the screenshot program in the optimised configuration of the
# benchmarks (build/bench) and runs it. It draws the main screens headless against the stand-in service
# started in-process with its demo data, under fixed clocks, and writes one PNG per screen (320 x 568
# pixels; `--scale 2` writes them at the phone's 640 x 1136). Other arguments go to the program
# (gtest options, e.g. --gtest_filter=Screenshots.Guest).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scale=1
if [[ "${1:-}" == "--scale" ]]; then scale="$2"; shift 2; fi
"$root/scripts/install-deps.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVARO_TESTING=ON -DKELVARO_SANITIZE=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target kelvaro_screenshots
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
out="$root/docs/screenshots"
mkdir -p "$out"
[[ $# -gt 0 ]] || rm -f "$out"/*.png  # a whole run replaces every picture
"$build/tools/screenshots/kelvaro_screenshots" "$out" "$scale" "$@"
