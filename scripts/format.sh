#!/usr/bin/env bash
# Formats the tree with its .clang-format; with --check, fails listing the files that differ.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files -co --exclude-standard '*.cpp' '*.h' | grep -v '^build/')
if [[ "${1:-}" == "--check" ]]; then
  present=()
  for f in "${files[@]}"; do [[ -f "$f" ]] && present+=("$f"); done
  # Many files to a clang-format run and a run per processor; each names the files that differ.
  status=0
  report=$(printf '%s\0' "${present[@]}" |
    xargs -0 -r -P "$(nproc)" -n 64 clang-format --dry-run --Werror 2>&1 >/dev/null) || status=$?
  mapfile -t bad < <(sed -n -E 's/^(.+):[0-9]+:[0-9]+: error: .*/\1/p' <<<"$report" | sort -u)
  if [[ ${#bad[@]} -gt 0 ]]; then
    echo "not formatted (run scripts/format.sh):"; printf '  %s\n' "${bad[@]}"; exit 1
  fi
  if [[ $status -ne 0 ]]; then
    echo "clang-format failed:"; echo "$report"; exit 1
  fi
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 -r clang-format -i
