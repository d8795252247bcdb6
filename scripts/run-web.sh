#!/usr/bin/env bash
# Builds the game's web page and serves it on this machine only (127.0.0.1); open the address it
# prints in a browser. Ctrl+C stops the server.
#
#   scripts/run-web.sh [--port N] [build-web.sh options]    (port default 8080; 0 takes any free one)
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
out=build-web
for ((i = 0; i < ${#args[@]}; i++)); do
  if [ "${args[$i]}" = --out ]; then out="${args[$((i + 1))]}"; fi
done
scripts/build-web.sh "${args[@]}"
exec node web/serve.js "$out/page" --port "$port"
