#!/usr/bin/env bash
# The monkey's long walk: a seeded random walk through the whole application, headless, against the
# stand-in service on its demo data (tests/monkey). Builds what it needs as scripts/test.sh does (the
# Debug build with AddressSanitizer and UBSan in build/test; KELVARO_MONKEY_BUILD_TYPE=RelWithDebInfo
# builds the same with optimisation in build/monkey-relwithdebinfo), then walks.
#
#   scripts/monkey.sh [steps] [seed]
#
# steps: $KELVARO_MONKEY_STEPS, else 100000; seed: $KELVARO_MONKEY_SEED, else one from the clock. A
# failure prints the seed, the episode and the step, the last actions and the line that repeats it
# (KELVARO_MONKEY_FROM starts at a given episode); its picture goes to <build>/monkey/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
steps=${1:-${KELVARO_MONKEY_STEPS:-100000}}
seed=${2:-${KELVARO_MONKEY_SEED:-$(date +%s)}}
type=${KELVARO_MONKEY_BUILD_TYPE:-Debug}
if [[ $type == Debug ]]; then
  build="$root/build/test"
else
  build="$root/build/monkey-${type,,}"
fi
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DKELVARO_TESTING=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target monkey_tests
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export KELVARO_MONKEY_STEPS=$steps KELVARO_MONKEY_SEED=$seed
export KELVARO_MONKEY_PROGRESS=${KELVARO_MONKEY_PROGRESS:-1}
export KELVARO_MONKEY_PNG_DIR=${KELVARO_MONKEY_PNG_DIR:-$build/monkey}
echo "monkey: $steps steps from seed $seed ($type build)"
started=$(date +%s)
status=0
"$build/tests/monkey_tests" --gtest_filter=MonkeyWalk.FromTheEnvironment || status=$?
echo "monkey: $(( $(date +%s) - started )) s"
exit "$status"
