#!/usr/bin/env bash
# The game's page in a real browser: builds the page (scripts/build-web.sh) with the asset pack of
# the test build, makes the software renderer's pictures of the title and the play field with that
# build's desktop program, and runs the page's tests (tests/web) in headless Chromium. Run by
# scripts/run-tests.sh after the test build (its first argument, default build-asan).
# GS_WEB_DEPS_PREFIX may name the browser's dependencies built before (see build-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tests_build="${1:-build-asan}"
out=build-web

program="$tests_build/desktop/garden-siege"
[ -x "$program" ] || { echo "check-web: $program is not built" >&2; exit 1; }
scripts/build-web.sh --out "$out" --assets "$tests_build/assets" ${GS_WEB_DEPS_PREFIX:+--deps-prefix "$GS_WEB_DEPS_PREFIX"}

# The software renderer's pictures: the title after 120 and 180 frames of 1/60 s, and the play
# field 5 s after two clicks (one on the title, then the start button), zombies drawn from the seed.
reference="$out/reference"
rm -rf "$reference"
mkdir -p "$reference"
# Runs the desktop program headless on the script given on standard input, in a data folder of its own.
pictures() {
  cat >"$reference/$1.script"
  "$program" --headless --renderer software --data-dir "$reference/data-$1" --script "$reference/$1.script" >/dev/null
}
pictures title <<SCRIPT
step 120
screenshot $reference/title-121.png
step 60
screenshot $reference/title-181.png
quit
SCRIPT
pictures play <<SCRIPT
step 120
down 600 230
up 600 230
down 400 75
up 400 75
step 300
screenshot $reference/play-421.png
quit
SCRIPT

GS_WEB_PAGE="$out/page" GS_WEB_REFERENCE="$reference" node --test tests/web/
