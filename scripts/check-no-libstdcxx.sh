#!/usr/bin/env bash
# Checks that no program or shared library built in a build folder needs the GNU C++ library
# (libstdc++): neither itself nor through a library it links that needs it (a C++ library of the
# system, built against it). A build on clang's libc++ must then load one C++ library only, so no
# C++ type can cross from one to the other. A C library that uses libstdc++ behind its C interface
# (SDL2_mixer's decoders do) is fine and is not looked into.
#
#   scripts/check-no-libstdcxx.sh BUILD_DIR
#
# CMake's own probes (CMakeFiles/) are left out. Before the build folder, the check runs on small
# programs of its own that it must fault, so that it cannot pass by finding nothing. Run by
# scripts/run-tests.sh; prints what it found and exits non-zero naming every file at fault.
set -euo pipefail
say() { echo "check-no-libstdcxx: $*"; }
fail() {
  echo "check-no-libstdcxx: $*" >&2
  exit 1
}
[ $# -eq 1 ] || fail "usage: $0 BUILD_DIR"
[ -d "$1" ] || fail "no build folder '$1'"
for tool in readelf ldd; do
  command -v "$tool" >/dev/null || fail "$tool is needed (Debian: binutils, libc-bin)"
done
libstdcxx='^libstdc\+\+\.so'

declare -A uses_libstdcxx=() # library path -> yes or no: does it need libstdc++ itself?
needed_of() { readelf -dW "$1" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

# Writes one line per fault of the ELF programs and shared libraries under $1 into the file $2,
# and their number into the global `checked`.
faults_in() {
  local dir="$1" out="$2" f
  checked=0
  : >"$out"
  while IFS= read -r -d '' f; do
    readelf -h "$f" 2>/dev/null | grep -qE 'Type:[[:space:]]+(EXEC|DYN)' || continue
    checked=$((checked + 1))
    local needed n
    needed=$(needed_of "$f")
    [ -n "$needed" ] || continue
    if grep -qE "$libstdcxx" <<<"$needed"; then
      echo "$f needs $(grep -E "$libstdcxx" <<<"$needed" | head -n 1)" >>"$out"
      continue
    fi
    # Where the loader finds each library this file names (its RUNPATH, then the system's).
    local -A where=()
    local name arrow path rest
    while read -r name arrow path rest; do
      [ "$arrow" = "=>" ] && where[$name]="$path"
    done < <(ldd "$f" 2>/dev/null || true)
    for n in $needed; do
      path="${where[$n]:-}"
      if [ -z "$path" ] || [ "$path" = "not" ]; then
        echo "$f needs $n, which the loader cannot find" >>"$out"
        continue
      fi
      if [ -z "${uses_libstdcxx[$path]:-}" ]; then
        uses_libstdcxx[$path]=no
        if needed_of "$path" | grep -qE "$libstdcxx"; then uses_libstdcxx[$path]=yes; fi
      fi
      if [ "${uses_libstdcxx[$path]}" = yes ]; then
        echo "$f needs $n ($path), a C++ library built against libstdc++" >>"$out"
      fi
    done
  done < <(find "$dir" -name CMakeFiles -prune -o -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print0)
}

# 1. The check itself, on a program that needs libstdc++, one that needs a C++ library built
# against it, and one that needs a C library that needs such a library (allowed).
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture/at-fault" "$fixture/fine"
for tool in gcc g++; do
  command -v "$tool" >/dev/null || fail "$tool is needed for the check's own fixture"
done
# operator new and delete come from the C++ library.
echo 'int main(int argc, char**) { int* n = new int(argc); int r = *n; delete n; return r; }' >"$fixture/direct.cpp"
echo 'extern "C" int text_size(int n) { int* p = new int(n); int r = *p; delete p; return r; }' >"$fixture/cxx.cpp"
echo 'int text_size(int n); int wrapped_size(int n) { return text_size(n); }' >"$fixture/wrap.c"
echo 'int text_size(int n); int main(int argc, char** argv) { (void)argv; return text_size(argc); }' >"$fixture/uses-cxx.c"
echo 'int wrapped_size(int n); int main(int argc, char** argv) { (void)argv; return wrapped_size(argc); }' >"$fixture/uses-wrap.c"
{
  g++ -o "$fixture/at-fault/direct" "$fixture/direct.cpp" &&
    g++ -shared -fPIC -o "$fixture/libcxxdep.so" "$fixture/cxx.cpp" &&
    gcc -o "$fixture/at-fault/uses-cxx" "$fixture/uses-cxx.c" -L"$fixture" -lcxxdep -Wl,-rpath,"$fixture" &&
    gcc -shared -fPIC -o "$fixture/libwrap.so" "$fixture/wrap.c" -L"$fixture" -lcxxdep -Wl,-rpath,"$fixture" &&
    gcc -o "$fixture/fine/uses-wrap" "$fixture/uses-wrap.c" -L"$fixture" -lwrap -Wl,-rpath,"$fixture"
} >/dev/null 2>&1 || fail "could not build the check's own fixture"
faults_in "$fixture/at-fault" "$fixture/faults"
got=$(sed "s|$fixture/||g" "$fixture/faults" | sort)
want="at-fault/direct needs libstdc++.so.6
at-fault/uses-cxx needs libcxxdep.so (libcxxdep.so), a C++ library built against libstdc++"
[ "$got" = "$want" ] || fail "the check itself is broken: on its fixture it reported"$'\n'"$got"$'\n'"instead of"$'\n'"$want"
faults_in "$fixture/fine" "$fixture/faults"
[ ! -s "$fixture/faults" ] || fail "the check itself is broken: it faults a C library that uses libstdc++ inside"

# 2. The build folder.
faults_in "$1" "$fixture/faults"
[ "$checked" -gt 0 ] || fail "no program or shared library in $1 (was it built?)"
if [ -s "$fixture/faults" ]; then
  sed 's/^/check-no-libstdcxx: FAULT: /' "$fixture/faults" >&2
  fail "$(wc -l <"$fixture/faults") file(s) of $1 would load the GNU C++ library beside libc++ (above): build" \
    "their C++ dependencies with libc++ (scripts/build-deps.sh) and configure with GS_DEPS_PREFIX"
fi
say "$checked programs and shared libraries in $1, none needs libstdc++"
