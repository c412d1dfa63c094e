#!/usr/bin/env bash
# Builds the test programs under ThreadSanitizer and runs the whole test suite. Only synchronisation
# the sanitizer cannot see, inside libraries not built with it, is suppressed, by name
# (scripts/tsan.supp); any report about our code fails.
# Test programs may be named to run only those: scripts/tsan.sh base net
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tsan"
flags="-fsanitize=thread -g -O1 -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_TESTING=ON \
  -DKELVARO_SANITIZE=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
  for dir in "$root"/tests/*/; do
    name=$(basename "$dir"); [[ $name == support ]] || names+=("$name")
  done
fi
# The build runs the resource generator, itself built under ThreadSanitizer: same options.
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
targets=(); for n in "${names[@]}"; do targets+=("${n}_tests"); done
cmake --build "$build" --target "${targets[@]}" -j"${KELVARO_JOBS:-4}"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# A program may run as several tests ("monkey" as monkey_seed1, ..., "resume" as resume_shard0, ...).
regex=$(IFS='|'; echo "^(${names[*]})(_seed[0-9]+|_shard[0-9]+)?\$")
(cd "$build" && ctest --output-on-failure -j"${KELVARO_JOBS:-4}" --timeout 1800 -R "$regex")
