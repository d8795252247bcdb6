#!/usr/bin/env bash
# Builds the library-only form (GS_DESKTOP=OFF: the shared library gardensiege and nothing else, as a
# phone build makes it) in build-lib/ and checks its dynamic section: it must need none of the
# desktop libraries. Run by scripts/run-tests.sh; prints what it found and exits non-zero on a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-lib}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGS_DESKTOP=OFF -DGS_WERROR=ON >/dev/null
cmake --build "$build" --target gardensiege

library=$(find "$build" -name libgardensiege.so -print -quit)
if [ -z "$library" ] || [ ! -f "$library" ]; then
  echo "check-library: libgardensiege.so was not built in $build" >&2
  exit 1
fi

needed=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "check-library: $library needs: $(echo $needed)"
forbidden='^lib(SDL2|SDL2_mixer|SDL2-2\.0|SDL2_mixer-2\.0|cairo|mp3lame|CLI11)([.-]|$)'
bad=$(printf '%s\n' $needed | grep -E "$forbidden" || true)
if [ -n "$bad" ]; then
  echo "check-library: the library needs desktop libraries: $(echo $bad)" >&2
  exit 1
fi
# The configuration must not have looked for them either: a phone's toolchain has none of them.
if grep -qE '^(SDL2_DIR|CLI11_DIR|LAME_LIBRARY|CAIRO_FOUND|SDL2_MIXER_FOUND):' "$build/CMakeCache.txt"; then
  echo "check-library: the library-only configuration looked for desktop libraries" >&2
  exit 1
fi
echo "check-library: no desktop library needed"
