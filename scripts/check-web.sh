#!/usr/bin/env bash
# The game's page in a real browser: builds the page (scripts/build-web.sh) with the asset pack of
# the test build, makes the software renderer's pictures of the title with that build's desktop
# program, and runs the page's tests (tests/web) in headless Chromium. Run by scripts/run-tests.sh
# after the test build (its first argument, default build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
tests_build="${1:-build-asan}"
out=build-web

program="$tests_build/desktop/garden-siege"
[ -x "$program" ] || { echo "check-web: $program is not built" >&2; exit 1; }
scripts/build-web.sh --out "$out" --assets "$tests_build/assets" ${GS_WEB_DEPS_PREFIX:+--deps-prefix "$GS_WEB_DEPS_PREFIX"}

# The title as the software renderer draws it after 120 and 180 frames of 1/60 s.
reference="$out/reference"
rm -rf "$reference"
mkdir -p "$reference"
printf 'step 120\nscreenshot %s\nstep 60\nscreenshot %s\nquit\n' \
  "$reference/title-121.png" "$reference/title-181.png" >"$reference/title.script"
"$program" --headless --renderer software --data-dir "$reference/data" --script "$reference/title.script" >/dev/null

GS_WEB_PAGE="$out/page" GS_WEB_REFERENCE="$reference" node --test tests/web/
