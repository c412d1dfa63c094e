#!/usr/bin/env bash
# Installs what is missing, builds the application and runs it on the local stand-in service.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
if [[ ! -x "$build/app/kelvaro" ]]; then
  echo "The application is not built yet: only the platform layer exists so far."
  exit 0
fi
exec "$build/app/kelvaro" "$@"
