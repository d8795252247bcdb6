#!/usr/bin/env bash
# Builds the AddressSanitizer + UndefinedBehaviorSanitizer configuration and runs every test in it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
# Leaks inside system libraries (the sound mixer, D-Bus, the graphics stack) are not ours to mend.
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGS_SANITIZE=ON -DGS_WERROR=ON -DGS_BUILD_BENCH=ON
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
# The engine's and the game's tests again with clang, libc++ and lld (the compiler, C++ library and
# linker of a phone's native toolchain), under the same sanitizers. Its asset generator, built by
# clang too, must write the same pack byte for byte. The system's C++ libraries are built against
# the GNU C++ library: the engine's dependencies come from Debian's sources built with libc++ (cached
# in build-clang-deps), the desktop's C libraries from the system; nothing may need libstdc++. The
# downloaded and unpacked sources (build-clang/deps.cache) serve the phone checks below too.
scripts/build-deps.sh --toolchain cmake/clang-libcxx.cmake --prefix build-clang-deps --cache build-clang/deps.cache \
  --sources debian
cmake -S . -B build-clang -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/clang-libcxx.cmake -DCMAKE_BUILD_TYPE=Debug \
  -DGS_SANITIZE=ON -DGS_WERROR=ON -DGS_BUILD_BENCH=OFF -DGS_GTEST_SOURCE=/usr/src/googletest \
  -DGS_TEST_SUBSET="engine;game" -DGS_DEPS_PREFIX="$PWD/build-clang-deps"
cmake --build build-clang
scripts/check-no-libstdcxx.sh build-clang
ctest --test-dir build-clang --output-on-failure -j "$(nproc)"
if ! diff -r build-asan/assets build-clang/assets; then
  echo "The asset pack that the clang build generates differs from the GCC build's (above)." >&2
  exit 1
fi
# The library-only form builds without the desktop libraries and needs none of them.
scripts/check-library.sh build-lib
# The library as a phone's toolchain builds it: dependencies from source, only the entry points
# exported, 16 KB alignment, nothing a phone lacks, loaded under emulation; for a 64-bit and a
# 32-bit ARM phone, both on the sources downloaded for the clang build's dependencies.
scripts/check-phone-build.sh --downloads-from build-clang
scripts/check-phone-build.sh --toolchain cmake/arm-linux-gnueabihf.cmake --build build-phone-armhf \
  --downloads-from build-clang
# The game's page in headless Chromium: built with emscripten against the dependencies built from
# source, drawn, played, hidden, reloaded.
scripts/check-web.sh build-asan
