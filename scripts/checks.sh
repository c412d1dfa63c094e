#!/usr/bin/env bash
# The checks to run before merging, each over the whole tree, one after the other: clang-tidy
# (scripts/tidy.sh), every header compiled on its own (scripts/headers.sh) and the test suite under
# ThreadSanitizer (scripts/tsan.sh). Every check runs even when one before it failed; the run fails
# if any did, naming them, and says how long each took. KELVARO_JOBS, when set, is the number of
# processors each may use (the scripts' own defaults otherwise).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
failed=()
for check in tidy headers tsan; do
  echo "== $check"
  started=$SECONDS
  if "$root/scripts/$check.sh"; then
    echo "== $check: passed in $((SECONDS - started)) s"
  else
    echo "== $check: FAILED after $((SECONDS - started)) s"
    failed+=("$check")
  fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "checks that failed: ${failed[*]}"
  exit 1
fi
echo "tidy, headers and tsan: all passed"
