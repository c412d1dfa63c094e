#!/usr/bin/env bash
# Builds the resource generator (optimised, unsanitised), draws every picture and the chime into the
# build's resource folder, and writes a contact sheet of all pictures with their names, at 2x and 1x.
#   scripts/resources.sh [sheet.png]     (default: build/resources/contact-sheet.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/resources"
sheet=${1:-$build/contact-sheet.png}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVARO_SANITIZE=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target kelvaro_resgen ${KELVARO_BUILD_JOBS:+-j "$KELVARO_BUILD_JOBS"}
mkdir -p "$(dirname "$sheet")"
"$build/tools/kelvaro_resgen" "$build/bundle/resources" --sheet "$sheet" --sheet-1x "${sheet%.png}@1x.png"
echo "contact sheet: $sheet (and ${sheet%.png}@1x.png)"
