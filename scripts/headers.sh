#!/usr/bin/env bash
# Checks that every header of the tree compiles on its own: each is included alone into an empty
# translation unit and parsed with the flags of a source file of its folder, without the precompiled
# header (which would hide a missing include), warnings as errors. Fails listing the headers that do
# not, with the compiler's first lines for each.
# Headers may be named to check only those: scripts/headers.sh frame/ScreenLoad.h platform/ui/View.h
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build="$root/build/headers"
# Configuring is enough: only the compile commands are read, nothing is built.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARO_TESTING=ON -DKELVARO_PCH=OFF \
  -DKELVARO_SANITIZE=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

# The compile command of one source per folder, without its output, input and dependency file.
flags_dir="$build/header-flags"
rm -rf "$flags_dir" && mkdir -p "$flags_dir"
awk -v root="$root/" -v out="$flags_dir" '
  /^  "command": / { cmd = $0; sub(/^  "command": "/, "", cmd); sub(/",$/, "", cmd) }
  /^  "file": / {
    file = $0; sub(/^  "file": "/, "", file); sub(/",?$/, "", file)
    if (index(file, root) != 1) next
    dir = substr(file, length(root) + 1); sub(/\/[^\/]*$/, "", dir); gsub(/\//, "%", dir)
    if (dir in seen) next
    seen[dir] = 1
    gsub(/ -o [^ ]+| -c [^ ]+| -MD| -MT [^ ]+| -MF [^ ]+/, "", cmd)
    gsub(/\\\\/, "\001", cmd); gsub(/\\"/, "\"", cmd); gsub(/\001/, "\\", cmd)
    print cmd > (out "/" dir)
  }' "$build/compile_commands.json"

# A folder without sources of its own takes the flags of its nearest parent that has some.
flags_for() {
  local dir=$1
  while [[ -n "$dir" && "$dir" != . ]]; do
    local key=${dir//\//%}
    [[ -f "$flags_dir/$key" ]] && { cat "$flags_dir/$key"; return 0; }
    [[ "$dir" == */* ]] && dir=${dir%/*} || dir=""
  done
  cat "$flags_dir/platform%base"
}

if [[ $# -gt 0 ]]; then
  headers=("$@")
else
  mapfile -t headers < <(git ls-files '*.h' | grep -v '^build/')
fi

check_one() {
  local header=$1 cmd
  cmd=$(flags_for "$(dirname "$header")")
  # The command is the build's own, quoted as in the compile database.
  if ! out=$(echo "#include \"$root/$header\"" | eval "$cmd -fsyntax-only -Werror -x c++ -" 2>&1); then
    printf '%s\n%s\n' "$header" "$(head -n 6 <<<"$out" | sed 's/^/    /')"
    return 1
  fi
}
export -f check_one flags_for
export root flags_dir

status=0
report=$(printf '%s\0' "${headers[@]}" |
  xargs -0 -r -P "${KELVARO_JOBS:-$(nproc)}" -I{} bash -c 'check_one "$@"' _ {}) || status=$?
if [[ $status -ne 0 ]]; then
  echo "headers that do not compile on their own:"
  echo "$report"
  exit 1
fi
echo "${#headers[@]} headers compile on their own"
