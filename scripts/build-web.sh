#!/usr/bin/env bash
# Builds the game's web page (the browser build, GS_WEB=ON, with emscripten) into <out>/page:
# index.html and its scripts, garden-siege.js and .wasm, and the asset pack as garden-siege.data.
#
#   scripts/build-web.sh [--out DIR] [--assets DIR] [--deps-prefix DIR] [--sources debian|release]
#
# --out          the build folder (default build-web)
# --assets       a generated asset pack (default: the desktop build's, built in build/ first; the
#                generator is a desktop program and does not run in the browser's toolchain)
# --deps-prefix  dependencies already built for emscripten (default: scripts/build-deps.sh builds
#                them into <out>-deps once; later runs reuse them)
# --sources      where build-deps.sh takes the sources from (default debian: Debian's source packages)
set -euo pipefail
cd "$(dirname "$0")/.."

out=build-web assets='' deps='' sources=debian
usage() {
  sed -n '5p' "$0" | sed 's/^# *//' >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    --assets) assets="${2:?--assets needs a folder}"; shift 2 ;;
    --deps-prefix) deps="${2:?--deps-prefix needs a folder}"; shift 2 ;;
    --sources) sources="${2:?--sources needs debian or release}"; shift 2 ;;
    -h | --help) usage ;;
    *) echo "build-web: unknown argument '$1'" >&2; usage ;;
  esac
done

scripts/deps.sh
command -v em-config >/dev/null || { echo "build-web: emscripten is needed (Debian: emscripten)" >&2; exit 1; }
# emscripten's own tools run on Node and need Debian's Node modules (acorn and others).
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
toolchain="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake"
# Programs built for the browser run under Node during configure checks; Node's built-in fetch
# confuses this emscripten's generated loaders, so it is turned off.
emulator="$(command -v node);--no-experimental-fetch"

if [ -z "$assets" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGS_BUILD_TESTS=OFF >/dev/null
  cmake --build build --target gs_assets
  assets=build/assets
fi
[ -d "$assets/start" ] || { echo "build-web: '$assets' is not a generated asset pack" >&2; exit 1; }
assets="$(cd "$assets" && pwd)"

if [ -z "$deps" ]; then
  deps="$out-deps"
  scripts/build-deps.sh --toolchain "$toolchain" --prefix "$deps" --sources "$sources" \
    --emulator "${emulator/;/ }"
fi
deps="$(cd "$deps" && pwd)"

cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DGS_WEB=ON -DGS_WERROR=ON -DGS_DEPS_PREFIX="$deps" -DGS_WEB_ASSETS="$assets" >/dev/null
cmake --build "$out" --target garden-siege-web
echo "build-web: the page is in $out/page"
