#!/usr/bin/env bash
# Formats the tree with its .clang-format; with --check, fails listing the files that differ.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files -co --exclude-standard '*.cpp' '*.h' | grep -v '^build/')
if [[ "${1:-}" == "--check" ]]; then
  bad=()
  for f in "${files[@]}"; do
    [[ -f "$f" ]] || continue
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [[ ${#bad[@]} -gt 0 ]]; then
    echo "not formatted (run scripts/format.sh):"; printf '  %s\n' "${bad[@]}"; exit 1
  fi
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 -r clang-format -i
