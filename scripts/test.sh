#!/usr/bin/env bash
# Installs what is missing, checks the scripts (shellcheck), builds the test configuration
# (AddressSanitizer and UBSan, warnings as errors), runs the fuzz targets for a short while and every
# test, then checks the formatting.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The scripts themselves first: shellcheck's every finding fails the run.
shellcheck "$root"/scripts/*.sh
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARO_TESTING=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
"$root/scripts/fuzz.sh" "$build" "${KELVARO_FUZZ_SECONDS:-30}"
(cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 900)
"$root/scripts/format.sh" --check
