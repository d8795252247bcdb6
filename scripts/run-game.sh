#!/usr/bin/env bash
# Builds the game (optimised) and starts it; any arguments go to garden-siege.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGS_BUILD_TESTS=OFF
cmake --build build
exec build/desktop/garden-siege "$@"
