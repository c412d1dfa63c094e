#!/usr/bin/env bash
# Installs what is missing, builds the application and runs it on the local stand-in service: the
# service is started when nothing answers on its port, and stopped again when the application exits.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

port="${KELVARO_SERVICE_PORT:-8620}"
answers() {
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

service_pid=""
stop_service() {
  if [[ -n "$service_pid" ]] && kill -0 "$service_pid" 2>/dev/null; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
}
trap stop_service EXIT

# The service's standard error until it listens: on the first start of a data folder, what the seeding
# of the demo data is at (progress lines take each other's place on a terminal), and any reason it
# stops. Its per-request lines after that only go to its log file.
show_start() {
  local line progress=""
  while IFS= read -r line; do
    [[ "$line" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9:]{8}\ (.*)$ ]] && line=${BASH_REMATCH[1]}
    if [[ -t 1 && "$line" == "seeding the demo data: "* ]]; then
      printf '\r\033[K  %s' "$line"
      progress=1
    else
      [[ -n "$progress" ]] && printf '\n'
      progress=""
      printf '  %s\n' "$line"
    fi
    [[ "$line" == "listening on "* ]] && break
  done
  [[ -n "$progress" ]] && printf '\n'
  cat >/dev/null
}

if answers; then
  echo "A service answers on port $port: using it."
else
  echo "Starting the local service on port $port (its log: kelvaro-service/service.log in the data folder)."
  "$build/service/kelvaro-service" --port "$port" 2> >(show_start) &
  service_pid=$!
  # A first start seeds the demo data: a few seconds, longer on a busy machine.
  waited=0
  until answers; do
    if ! kill -0 "$service_pid" 2>/dev/null; then
      wait "$service_pid" 2>/dev/null || true
      echo "The service did not start." >&2
      exit 1
    fi
    if ((waited++ >= 3000)); then
      echo "The service did not answer within 5 minutes." >&2
      exit 1
    fi
    sleep 0.1
  done
fi

# The application talks to the service just found or started, unless told another address.
service_option=(--service "http://127.0.0.1:$port")
for arg in "$@"; do [[ "$arg" == --service* ]] && service_option=(); done
"$build/app/kelvaro" "${service_option[@]}" "$@"
