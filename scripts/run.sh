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

if answers; then
  echo "A service answers on port $port: using it."
else
  echo "Starting the local service on port $port (its log: kelvaro-service/service.log in the data folder)."
  "$build/service/kelvaro-service" --port "$port" 2>/dev/null &
  service_pid=$!
  # The first start seeds the demo data, which takes a few seconds.
  for _ in $(seq 1 600); do
    answers && break
    if ! kill -0 "$service_pid" 2>/dev/null; then
      echo "The service did not start." >&2
      exit 1
    fi
    sleep 0.1
  done
fi

# The application talks to the service just found or started, unless told another address.
service_option=(--service "http://127.0.0.1:$port")
for arg in "$@"; do [[ "$arg" == --service* ]] && service_option=(); done
"$build/app/kelvaro" "${service_option[@]}" "$@"
