#!/usr/bin/env bash
# Builds the game library for a phone and checks it: the dependencies from source into a prefix of
# the build folder (scripts/build-deps.sh), the library-only form (GS_DESKTOP=OFF) against that
# prefix alone, then what the library is:
#   - its NEEDED entries are only what a phone has (libc, libm, libdl, liblog, libandroid, libGLESv2,
#     libEGL, libz, libc++_shared);
#   - it exports exactly JNI_OnLoad and the Java_ entry points that the sources define;
#   - its LOAD segments are aligned to 16 KB, and it carries no RUNPATH;
#   - configure read nothing of the build machine (no host library or header folder in the cache,
#     the compile commands or the link lines);
#   - with a stand-in toolchain: it loads under user-mode emulation (qemu-aarch64, qemu-arm; dlopen
#     with RTLD_NOW, then JNI_OnLoad looked up) beside the phone's system libraries as stubs, and the
#     game played headless from the same script (tests/cross/) gives, under emulation, the very trace
#     that the build machine's own build gives (--native).
#
#   scripts/check-phone-build.sh [--toolchain FILE] [--build DIR] [--sources debian|release]
#                                [--jobs N] [--native DIR] [--downloads-from DIR]
#                                [-- extra cmake arguments]
#
# Without --toolchain it uses cmake/aarch64-linux-gnu.cmake (Debian's cross compiler, the stand-in
# for a 64-bit phone's toolchain) and Debian's source packages: what the test command runs, and
# again with cmake/arm-linux-gnueabihf.cmake (the 32-bit stand-in) into build-phone-armhf.
# --native: the build machine's build folder with the trace program and the asset pack (default
# build-asan). --downloads-from: another build folder with a deps.cache (another check's, or the
# clang build's in the test command) whose downloaded and unpacked sources this one uses instead of
# fetching them again. With the NDK:
#   scripts/check-phone-build.sh --toolchain "$ANDROID_NDK/build/cmake/android.toolchain.cmake" \
#       --sources release --build build-android -- -DANDROID_ABI=arm64-v8a -DANDROID_PLATFORM=android-24
# The extra arguments go to the dependencies' configure and the library's. The library is
# copied to <build>/libgardensiege.so.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
say() { echo "check-phone-build: $*"; }
fail() {
  echo "check-phone-build: $*" >&2
  exit 1
}

toolchain="$root/cmake/aarch64-linux-gnu.cmake" build="$root/build-phone" sources=debian jobs=6
native="$root/build-asan" downloads_from=''
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --toolchain) toolchain="${2:?--toolchain needs a file}"; shift 2 ;;
    --build) build="${2:?--build needs a folder}"; shift 2 ;;
    --sources) sources="${2:?--sources needs debian or release}"; shift 2 ;;
    --jobs) jobs="${2:?--jobs needs a number}"; shift 2 ;;
    --native) native="${2:?--native needs a folder}"; shift 2 ;;
    --downloads-from) downloads_from="${2:?--downloads-from needs a folder}"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h | --help) sed -n '16,30p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
    *) fail "unknown argument '$1' (see --help)" ;;
  esac
done
[ -f "$toolchain" ] || fail "no toolchain file '$toolchain'"
toolchain="$(cd "$(dirname "$toolchain")" && pwd)/$(basename "$toolchain")"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
# The stand-ins: Debian's cross compilers for the two ARM processors of phones. triple | emulator |
# the stand-in C library's program loader.
stand_in='' triple='' qemu='' loader=''
case "$toolchain" in
  "$root/cmake/aarch64-linux-gnu.cmake") stand_in=1 triple=aarch64-linux-gnu qemu=qemu-aarch64 loader=ld-linux-aarch64.so.1 ;;
  "$root/cmake/arm-linux-gnueabihf.cmake") stand_in=1 triple=arm-linux-gnueabihf qemu=qemu-arm loader=ld-linux-armhf.so.3 ;;
esac
start=$(date +%s)

# Sources fetched once for every processor: the other check's downloads (Debian's source packages,
# the private apt state) and unpacked sources stand in for this one's.
if [ -n "$downloads_from" ]; then
  [ -d "$downloads_from/deps.cache" ] || fail "--downloads-from: no $downloads_from/deps.cache"
  shared="$(cd "$downloads_from/deps.cache" && pwd)"
  mkdir -p "$build/deps.cache"
  for d in apt downloads src; do
    if [ -d "$shared/$d" ] && [ ! -L "$build/deps.cache/$d" ]; then
      rm -rf "${build:?}/deps.cache/$d"
      ln -s "$shared/$d" "$build/deps.cache/$d"
    fi
  done
fi

# 1. The dependencies.
"$root/scripts/build-deps.sh" --toolchain "$toolchain" --prefix "$build/deps" --sources "$sources" \
  --jobs "$jobs" -- "${extra[@]}"

# 2. The stand-in's phone system: the API headers a phone's sysroot has (OpenGL ES 2, EGL, JNI: the
# same files for every processor) and stub libGLESv2.so and libEGL.so, under the names a phone uses,
# that define every function of those headers and do nothing.
roots=()
if [ -n "$stand_in" ]; then
  sysroot="$build/phone-sysroot"
  rm -rf "$sysroot"
  mkdir -p "$sysroot/usr/include" "$sysroot/usr/lib"
  jdk_include=
  for d in "${JAVA_HOME:-}" /usr/lib/jvm/default-java /usr/lib/jvm/java-17-openjdk-amd64; do
    if [ -n "$d" ] && [ -f "$d/include/jni.h" ] && [ -f "$d/include/linux/jni_md.h" ]; then
      jdk_include="$d/include"
      break
    fi
  done
  [ -n "$jdk_include" ] || fail "no JDK with include/jni.h (Debian: default-jdk-headless)"
  for d in GLES2 EGL KHR; do
    [ -d "/usr/include/$d" ] || fail "no /usr/include/$d (Debian: libgles-dev, libegl-dev)"
    cp -r "/usr/include/$d" "$sysroot/usr/include/"
  done
  cp "$jdk_include/jni.h" "$jdk_include/linux/jni_md.h" "$sysroot/usr/include/"
  for lib in GLESv2:GL_APIENTRY:gl2.h EGL:EGLAPIENTRY:egl.h; do
    IFS=: read -r name entry header <<<"$lib"
    folder=GLES2
    [ "$name" = EGL ] && folder=EGL
    grep -ohE "$entry +[a-zA-Z0-9_]+ *\(" "$sysroot/usr/include/$folder/$header" |
      sed -E "s/$entry +([a-zA-Z0-9_]+).*/void \1(void) {}/" | sort -u >"$build/stub-$name.c"
    "$triple-gcc" -shared -fPIC -O1 -Wl,-soname,"lib$name.so" -o "$sysroot/usr/lib/lib$name.so" \
      "$build/stub-$name.c" || fail "could not build the stub lib$name.so"
  done
  roots=(-DCMAKE_FIND_ROOT_PATH="$sysroot")
fi

# 3. The library against the prefix alone.
lib="$build/lib"
say "configuring the library-only form in $lib"
cmake -S "$root" -B "$lib" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DGS_DESKTOP=OFF -DGS_WERROR=ON -DGS_DEPS_PREFIX="$build/deps" "${roots[@]}" "${extra[@]}" \
  >"$build/configure.log" 2>&1 || {
  tail -n 30 "$build/configure.log" >&2
  fail "configure failed (the whole log: $build/configure.log)"
}
cmake --build "$lib" -j "$jobs" --target gardensiege >"$build/build.log" 2>&1 || {
  tail -n 30 "$build/build.log" >&2
  fail "the build failed (the whole log: $build/build.log)"
}
library=$(find "$lib" -name libgardensiege.so -print -quit)
[ -n "$library" ] || fail "libgardensiege.so was not built in $lib"
cp "$library" "$build/libgardensiege.so"
library="$build/libgardensiege.so"
faults=0
fault() {
  echo "check-phone-build: FAULT: $*" >&2
  faults=$((faults + 1))
}

# 4a. NEEDED: a phone's names. The stand-in's C library has its own (versioned) names for the same.
needed=$(readelf -dW "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
say "NEEDED: $(echo "$needed" | tr '\n' ' ')"
phone='^(libc|libm|libdl|liblog|libandroid|libGLESv2|libEGL|libz|libc\+\+_shared)\.so$'
stand_in_libc="^(libc\\.so\\.6|libm\\.so\\.6|libdl\\.so\\.2|${loader//./\\.})\$"
for n in $needed; do
  if [[ "$n" =~ $phone ]]; then continue; fi
  if [ -n "$stand_in" ] && [[ "$n" =~ $stand_in_libc ]]; then continue; fi
  fault "needs $n, which a phone does not have"
done
if readelf -dW "$library" | grep -qE '\((RUNPATH|RPATH)\)'; then
  fault "carries a search path: $(readelf -dW "$library" | grep -E '\((RUNPATH|RPATH)\)')"
fi

# 4b. Exports: defined dynamic symbols, exactly JNI_OnLoad and the entry points of the sources.
exports=$(readelf --dyn-syms -W "$library" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {print $8}' |
  sed 's/@.*//' | sort -u)
expected=$( (
  echo JNI_OnLoad
  grep -rohE --include='*.cpp' '\bJava_com_brelk_jni_[A-Za-z0-9_]+' "$root/engine" "$root/game" "$root/java/native"
) | sort -u)
say "exports: $(echo "$exports" | grep -c .) symbols (the sources define $(echo "$expected" | grep -c .))"
if [ "$exports" != "$expected" ]; then
  fault "the exports are not JNI_OnLoad and the Java_ entry points:"
  diff <(echo "$expected") <(echo "$exports") | sed -n 's/^[<>]/  &/p' | head -n 20 >&2
fi

# 4c. Every LOAD segment aligned to 16 KB (or more).
aligns=$(readelf -lW "$library" | awk '$1 == "LOAD" {print $NF}')
for a in $aligns; do
  if [ $((a)) -lt 16384 ]; then fault "a LOAD segment is aligned to $a, not 16 KB"; fi
done
say "LOAD alignments: $(echo "$aligns" | tr '\n' ' ')"

# 4d. Nothing of the build machine: its library and header folders, its JDK, /usr/local.
host='(^|[^A-Za-z0-9_./-])/usr/(include|lib/x86_64-linux-gnu|lib/jvm|local/include|local/lib|lib/gcc/x86_64)'
for f in "$lib/CMakeCache.txt" "$lib/compile_commands.json" "$lib/build.ninja"; do
  [ -f "$f" ] || continue
  hits=$(grep -nE "$host" "$f" | head -n 5 || true)
  if [ -n "$hits" ]; then
    fault "$(basename "$f") names folders of the build machine:"
    echo "$hits" >&2
  fi
done

# 4e. Sizes: the library stripped, and its PLT slots.
objcopy=$(grep -E '^CMAKE_OBJCOPY:' "$lib/CMakeCache.txt" | cut -d= -f2)
if [ -n "$objcopy" ] && "$objcopy" --strip-unneeded "$library" "$build/libgardensiege.stripped.so" 2>/dev/null; then
  say "size: $(stat -c %s "$library") bytes, $(stat -c %s "$build/libgardensiege.stripped.so") stripped"
fi
say "PLT slots: $(readelf -rW "$library" | grep -c JUMP_SLOT || true)"

# 5. With the stand-in: a prefix that lacks a dependency stops the configuration, naming it, and
# the build machine's copy is never taken instead (the last case configures for this machine, which
# has them all). dependency | files taken out of a copy of the prefix | toolchain
missing_cases=()
[ -n "$stand_in" ] && missing_cases=(
  "libdeflate|lib/libdeflate.a include/libdeflate.h|cross"
  "pugixml|lib/cmake/pugixml lib/libpugixml.a|cross"
  "fast_float|share/cmake/FastFloat lib/cmake/FastFloat include/fast_float|cross"
  "libpng|lib/libpng.a lib/libpng16.a include/png.h include/libpng16|host"
)
for case in "${missing_cases[@]}"; do
  IFS='|' read -r dependency files where <<<"$case"
  partial="$build/missing-$dependency"
  rm -rf "$partial"
  mkdir -p "$partial"
  cp -r "$build/deps" "$partial/deps"
  for f in $files; do rm -rf "${partial:?}/deps/$f"; done
  args=(-DGS_DESKTOP=OFF -DGS_DEPS_PREFIX="$partial/deps")
  if [ "$where" = cross ]; then
    args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" "${roots[@]}" "${extra[@]}")
  fi
  if cmake -S "$root" -B "$partial/build" -G Ninja "${args[@]}" >"$partial/configure.log" 2>&1; then
    fault "configure went on without $dependency in the prefix ($where build; $partial/configure.log)"
  elif ! grep -qi -- "$dependency" "$partial/configure.log"; then
    fault "configure failed without naming $dependency ($where build; $partial/configure.log)"
  else
    say "without $dependency in the prefix ($where build): configure stops and names it"
    rm -rf "$partial"
  fi
done

# A damaged download is refused before anything in it is unpacked or built: pugixml's upstream
# archive, altered in a cache of its own (the source indexes are shared with the real cache, read
# only), built into the real prefix with pugixml's stamp set aside so that it is the one to build.
if [ -n "$stand_in" ] && [ "$sources" = debian ]; then
  damaged="$build/damaged-download"
  rm -rf "$damaged"
  mkdir -p "$damaged/downloads"
  ln -s "$build/deps.cache/apt" "$damaged/apt"
  cp -r "$build/deps.cache/downloads/debian-pugixml" "$damaged/downloads/"
  orig=$(find "$damaged/downloads/debian-pugixml" -name '*.orig.tar.*' -print -quit)
  printf 'altered' | dd of="$orig" bs=1 seek=4096 conv=notrunc status=none
  stamp="$build/deps/share/gs-deps/pugixml.key"
  mv "$stamp" "$stamp.aside"
  if "$root/scripts/build-deps.sh" --toolchain "$toolchain" --prefix "$build/deps" --cache "$damaged" \
    --sources debian --jobs "$jobs" -- "${extra[@]}" >"$damaged.log" 2>&1; then
    fault "build-deps took an altered download ($damaged.log)"
  elif ! grep -q "does not have the pinned SHA-256" "$damaged.log" || [ -n "$(ls "$damaged/src")" ]; then
    fault "build-deps did not refuse the altered download for its checksum ($damaged.log)"
  else
    say "an altered download is refused: $(grep -m1 'pinned SHA-256' "$damaged.log" | sed 's/^build-deps: //')"
    rm -rf "$damaged" "$damaged.log"
  fi
  mv "$stamp.aside" "$stamp"
fi

# 6. The stand-in loads it as a phone's loader would: every symbol bound at once.
if [ -n "$stand_in" ]; then
  command -v "$qemu" >/dev/null || fail "$qemu is needed (Debian: qemu-user)"
  cat >"$build/load.c" <<'EOF'
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: load LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    if (!dlsym(library, "JNI_OnLoad")) {
        fprintf(stderr, "no JNI_OnLoad: %s\n", dlerror());
        return 1;
    }
    /* A symbol of a statically linked dependency must not be visible. */
    if (dlsym(library, "png_create_read_struct")) {
        fprintf(stderr, "png_create_read_struct is visible\n");
        return 1;
    }
    printf("loaded %s, JNI_OnLoad found\n", argv[1]);
    return 0;
}
EOF
  "$triple-gcc" -O1 -o "$build/load" "$build/load.c" || fail "could not build the loader"
  if out=$(LD_LIBRARY_PATH="$build/phone-sysroot/usr/lib" "$qemu" -L "/usr/$triple" "$build/load" \
    "$library" 2>&1); then
    say "$out"
  else
    fault "the library does not load under $qemu: $out"
  fi
else
  say "not loaded: only the stand-in toolchain's result runs here (a phone's library needs a phone)"
fi

# 7. The same game on this processor as on the build machine: the trace program (tests/cross/),
# built by this toolchain against the same prefix, plays its seeded, scripted game under emulation
# on the build machine's asset pack, and every line of its trace must be the native build's.
if [ -n "$stand_in" ]; then
  native_trace="$native/tests/cross/game-trace"
  [ -x "$native_trace" ] && [ -d "$native/assets" ] ||
    fail "no $native_trace or $native/assets: build the native tests first (scripts/run-tests.sh builds build-asan), or name another build with --native"
  cmake --build "$lib" -j "$jobs" --target game-trace >>"$build/build.log" 2>&1 || {
    tail -n 30 "$build/build.log" >&2
    fail "the trace program failed to build (the whole log: $build/build.log)"
  }
  rm -rf "$build/trace-native.data" "$build/trace.data"
  "$native_trace" --assets "$native/assets" --data "$build/trace-native.data" >"$build/trace-native.txt" \
    2>"$build/trace-native.log" ||
    fault "the native trace program did not play its game through ($build/trace-native.txt)"
  if ! "$qemu" -L "/usr/$triple" "$lib/tests/cross/game-trace" --assets "$native/assets" \
    --data "$build/trace.data" >"$build/trace.txt" 2>"$build/trace.log"; then
    fault "the trace program did not play its game through under $qemu: $(grep -m1 FAILED "$build/trace.txt" || tail -n 3 "$build/trace.log")"
  elif ! cmp -s "$build/trace-native.txt" "$build/trace.txt"; then
    fault "the game under $qemu differs from the native one (first differences below; $build/trace.txt)"
    diff "$build/trace-native.txt" "$build/trace.txt" | head -n 20 >&2
  else
    say "the same game under $qemu as natively: $(grep -c . "$build/trace.txt") trace lines, $(tail -n 1 "$build/trace.txt")"
  fi
fi

say "took $(($(date +%s) - start)) s"
if [ "$faults" -ne 0 ]; then
  fail "$faults fault(s) in $library"
fi
say "passed: $library"
