#!/usr/bin/env bash
# Checks the layer map of docs/ARCHITECTURE.md: a folder's sources include only the folders it may
# reach (itself and the layers below it), and its library links only those. Screen folders never
# reach each other: a screen of another folder is made by name and given its arguments through
# frame/ScreenEntries.h; what several screen folders use lives in frame/.
#
#   scripts/layers.sh [source root]
#
# Fails naming each include or link that goes sideways or up. Tests, benchmarks, fuzz targets and
# tools may reach every layer and are not checked.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

platform="base gfx ui host kits media"
lower="net core records kits media ui gfx base"
screen="frame $lower"

# folder -> the include roots (and libraries) it may use, itself included.
declare -A allowed=(
  [platform/base]="base"
  [platform/gfx]="gfx base"
  [platform/ui]="ui gfx base"
  [platform/host]="host ui gfx base"
  [platform/kits]="kits host ui gfx base"
  [platform/media]="media ui gfx base"
  [records]="records base"
  [core]="core records ui gfx base"
  [net]="net core records base"
  [frame]="frame $lower"
  [browse]="browse $screen"
  [account]="account $screen"
  [resume]="resume $screen"
  [employer]="employer $screen"
  [app]="app browse account resume employer $screen host"
  [service]="service gfx base"
)

# Includes allowed for now, until they are moved: "file -> include root/header", one a line.
exceptions=(
)

# Every folder that is a layer: an include whose first part names one is checked.
roots="$platform records core net frame browse account resume employer app service"
is_root() { [[ " $roots " == *" $1 "* ]]; }
may_use() { [[ " ${allowed[$1]} " == *" $2 "* ]]; }
excepted() {
  local entry
  for entry in "${exceptions[@]}"; do [[ "$entry" == "$1 -> $2" ]] && return 0; done
  return 1
}

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">]'
failures=()
for folder in "${!allowed[@]}"; do
  [[ -d "$folder" ]] || continue
  # Includes of the tree's headers, "root/..." or <root/...>; a climb out of the folder ("../") is always refused.
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ "${rest#*:}" =~ $include ]] || continue
    target=${BASH_REMATCH[1]}
    if [[ "$target" == *../* ]]; then
      failures+=("$file:$line: includes \"$target\", out of its folder: include by the layer's root")
      continue
    fi
    [[ "$target" == */* ]] || continue
    part=${target%%/*}
    is_root "$part" || continue
    # A system header of the same first name (<net/if.h>) is no layer's.
    [[ -f "$target" || -f "platform/$target" ]] || continue
    may_use "$folder" "$part" && continue
    excepted "$file" "$target" && continue
    failures+=("$file:$line: includes \"$target\": $folder may include only ${allowed[$folder]}")
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$folder" || true)

  # Links: the project libraries named in the folder's CMakeLists.txt (add_library, kelvaro_library,
  # target_link_libraries).
  cmake="$folder/CMakeLists.txt"
  [[ -f "$cmake" ]] || continue
  for word in $(sed -E 's/#.*//' "$cmake" | tr -s '()\n\t' '    ' | tr ' ' '\n' | sort -u); do
    is_root "$word" || continue
    may_use "$folder" "$word" && continue
    # The library's own name as the first argument of its calls is its folder's.
    failures+=("$cmake: links \"$word\": $folder may link only ${allowed[$folder]}")
  done
done

if ((${#failures[@]})); then
  echo "layer check: a folder reaches sideways or up (docs/ARCHITECTURE.md, section 1):"
  printf '  %s\n' "${failures[@]}" | sort
  echo "Move what several folders share down (frame/), or open another folder's screen by name through"
  echo "frame/ScreenEntries.h."
  exit 1
fi
echo "layer check: every folder stays within its layers"
