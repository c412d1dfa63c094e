#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's sources (and, through them, its
# headers); any finding fails. Reads the compile commands of a build configured without the
# precompiled header (build/tidy, configured here, nothing built), so each file is read as written.
# Sources or folders may be named to check only those: scripts/tidy.sh net frame/ScreenLoad.cpp
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
build="$root/build/tidy"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARO_TESTING=ON -DKELVARO_PCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

if [[ $# -gt 0 ]]; then
  mapfile -t files < <(git ls-files -- "$@" | grep -E '\.cpp$')
else
  mapfile -t files < <(git ls-files '*.cpp' | grep -v -e '^build/' -e '^tests/support/layer_tree/')
fi
[[ ${#files[@]} -gt 0 ]] || { echo "no sources named"; exit 1; }

# One clang-tidy per processor, a file at a time; the findings of a header are shown once.
status=0
report=$(printf '%s\0' "${files[@]}" |
  xargs -0 -r -P "${KELVARO_JOBS:-$(nproc)}" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null) ||
  status=$?
findings=$(grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' <<<"$report" | sort -u || true)
if [[ -n "$findings" || $status -ne 0 ]]; then
  if [[ -n "$findings" ]]; then
    echo "$findings"
    echo "$(wc -l <<<"$findings") findings in ${#files[@]} sources"
  else
    echo "$report"
  fi
  exit 1
fi
echo "${#files[@]} sources: no findings"
