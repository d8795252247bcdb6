#!/usr/bin/env bash
# Builds the game library's dependencies from source for one CMake toolchain into one prefix: zlib
# (only where the toolchain's sysroot has none), libpng, libjpeg-turbo, pugixml and libdeflate, as
# static, position-independent archives, and fast_float (headers only), at the pinned versions below. The library's configuration
# then takes them with -DGS_DEPS_PREFIX=<the prefix>.
#
#   scripts/build-deps.sh --toolchain FILE --prefix DIR [--sources release|debian] [--jobs N]
#                         [--emulator "COMMAND ARGS"] [--zlib auto|build|sysroot] [--cache DIR]
#                         [-- extra cmake arguments for every dependency]
#
# Sources:
#   release  (the default) the projects' own release archives, downloaded once and checked against
#            the SHA-256 checksums pinned here before anything in them is unpacked or built.
#   debian   Debian's source packages of the same versions (apt-get source, with Debian's patches),
#            through a private apt state whose deb-src lines are derived from this machine's own apt
#            configuration. Needs apt-get and dpkg-source (dpkg-dev); runs as any user. apt checks the
#            files against the signed indexes, and the upstream archive inside is also checked against
#            the checksum pinned here.
#
# --emulator runs the target's programs during the dependencies' configure checks (it becomes
# CMAKE_CROSSCOMPILING_EMULATOR). --zlib auto builds zlib only when the toolchain finds none.
# Downloads, unpacked sources and build trees are kept in the cache folder (default: <prefix>.cache);
# a dependency already built into the prefix with the same version, sources, toolchain and arguments
# is not built again, so a second run takes a moment.
set -euo pipefail

# name  version  release-url  release-sha256  debian-source-package  debian-orig-sha256
pins=(
  "zlib 1.2.13 https://zlib.net/fossils/zlib-1.2.13.tar.gz b3a24de97a8fdbc835b9833169501030b8977031bcb54b3b3ac13740f846ab30 zlib 71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1"
  "libpng 1.6.39 https://github.com/glennrp/libpng/archive/refs/tags/v1.6.39.tar.gz a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441 libpng1.6 a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
  "libjpeg-turbo 2.1.5 https://github.com/libjpeg-turbo/libjpeg-turbo/archive/refs/tags/2.1.5.tar.gz 254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c libjpeg-turbo 254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c"
  "pugixml 1.13 https://github.com/zeux/pugixml/archive/refs/tags/v1.13.tar.gz 5c5ad5d7caeb791420408042a7d88c2c6180781bf218feca259fd9d840a888e1 pugixml 5c5ad5d7caeb791420408042a7d88c2c6180781bf218feca259fd9d840a888e1"
  "libdeflate 1.14 https://github.com/ebiggers/libdeflate/archive/refs/tags/v1.14.tar.gz 89e7df898c37c3427b0f39aadcf733731321a278771d20fc553f92da8d4808ac libdeflate 89e7df898c37c3427b0f39aadcf733731321a278771d20fc553f92da8d4808ac"
  "fast_float 3.9.0 https://github.com/fastfloat/fast_float/archive/refs/tags/v3.9.0.tar.gz a10443e13748291709b422b2da49fc6753a1a43bf24205d4600595dfe3d811bb fast-float a10443e13748291709b422b2da49fc6753a1a43bf24205d4600595dfe3d811bb"
)

here="$(cd "$(dirname "$0")" && pwd)"
say() { echo "build-deps: $*"; }
fail() {
  echo "build-deps: $*" >&2
  exit 1
}
usage() {
  sed -n '7,9p' "$0" | sed 's/^# //' >&2
  exit 2
}

toolchain='' prefix='' sources=release jobs=6 emulator='' zlib=auto cache=''
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --toolchain) toolchain="${2:?--toolchain needs a file}"; shift 2 ;;
    --prefix) prefix="${2:?--prefix needs a folder}"; shift 2 ;;
    --sources) sources="${2:?--sources needs release or debian}"; shift 2 ;;
    --jobs) jobs="${2:?--jobs needs a number}"; shift 2 ;;
    --emulator) emulator="${2?--emulator needs a command}"; shift 2 ;;
    --zlib) zlib="${2:?--zlib needs auto, build or sysroot}"; shift 2 ;;
    --cache) cache="${2:?--cache needs a folder}"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h | --help) usage ;;
    *) echo "build-deps: unknown argument '$1'" >&2; usage ;;
  esac
done
if [ -z "$toolchain" ] || [ -z "$prefix" ]; then usage; fi
[ -f "$toolchain" ] || fail "no toolchain file '$toolchain'"
case "$sources" in release | debian) ;; *) fail "--sources must be release or debian, not '$sources'" ;; esac
case "$zlib" in auto | build | sysroot) ;; *) fail "--zlib must be auto, build or sysroot, not '$zlib'" ;; esac
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || fail "--jobs must be a positive number, not '$jobs'"
command -v cmake >/dev/null || fail "cmake is needed"
command -v ninja >/dev/null || fail "ninja is needed (Debian: ninja-build)"
command -v sha256sum >/dev/null || fail "sha256sum is needed"

toolchain="$(cd "$(dirname "$toolchain")" && pwd)/$(basename "$toolchain")"
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
cache="${cache:-$prefix.cache}"
mkdir -p "$cache"/{downloads,src,build}
cache="$(cd "$cache" && pwd)"
stamps="$prefix/share/gs-deps"
mkdir -p "$stamps"

# Everything that decides what a build produces; a stamp with the same key means "built already".
toolchain_sum=$(sha256sum "$toolchain" | cut -d' ' -f1)
common_args=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_INSTALL_LIBDIR:PATH=lib
  -DCMAKE_INSTALL_INCLUDEDIR:PATH=include
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_PREFIX_PATH="$prefix"
)
if [ -n "$emulator" ]; then
  # "node --no-experimental-fetch" -> node;--no-experimental-fetch (a CMake list)
  read -r -a emulator_words <<<"$emulator"
  common_args+=("-DCMAKE_CROSSCOMPILING_EMULATOR=$(IFS=';'; echo "${emulator_words[*]}")")
fi
common_args+=("${extra[@]}")

sha_ok() { # file expected-sha256
  [ "$(sha256sum "$1" | cut -d' ' -f1)" = "$2" ]
}

# --- the private apt state for --sources debian ----------------------------------------------------
apt_ready=
apt_opts=()
apt_setup() {
  [ -n "$apt_ready" ] && return
  command -v apt-get >/dev/null || fail "--sources debian needs apt-get"
  command -v dpkg-source >/dev/null || fail "--sources debian needs dpkg-source (Debian: dpkg-dev)"
  local apt="$cache/apt"
  mkdir -p "$apt/sources.list.d" "$apt/state/lists/partial" "$apt/cache/archives/partial"
  # deb-src lines for every deb line of the machine's apt configuration.
  : >"$apt/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list >>"$apt/sources.list"
  fi
  rm -f "$apt/sources.list.d/"*.sources
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: Types "deb" becomes "deb-src"; a stanza already with deb-src keeps it once.
    sed -E '/^Types:/{s/[[:space:]]deb-src\b//g; s/[[:space:]]deb\b/ deb-src/}' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >>"$apt/sources.list"
  done
  grep -qs . "$apt/sources.list" "$apt/sources.list.d/"*.sources 2>/dev/null ||
    fail "this machine's apt configuration has no deb lines to take source lines from"
  apt_opts=(
    -o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State=$apt/state"
    -o "Dir::State::status=/var/lib/dpkg/status"
    -o "Dir::Cache=$apt/cache"
    -o "Debug::NoLocking=1"
  )
  if [ "$(id -u)" -eq 0 ]; then
    # apt drops to its own user to download, and that user cannot write into our folders.
    apt_opts+=(-o "APT::Sandbox::User=root")
  fi
  if [ -z "$(find "$apt/state/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 -print -quit)" ]; then
    say "reading the source indexes (apt-get update into $apt)"
    apt-get "${apt_opts[@]}" -qq update || fail "apt-get update of the source indexes failed"
  fi
  apt_ready=1
}

# Unpacks Debian's source package $2 whose upstream version is $3 into $4, checking the upstream
# archive against $5.
fetch_debian() {
  local name="$1" package="$2" version="$3" dest="$4" orig_sha="$5"
  apt_setup
  local dir="$cache/downloads/debian-$package"
  mkdir -p "$dir"
  local versions
  versions=$(apt-cache "${apt_opts[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -r -V)
  [ -n "$versions" ] || fail "$name: apt knows no source package '$package' (are deb-src indexes reachable?)"
  local v got=
  for v in $versions; do
    local upstream="${v#*:}"
    upstream="${upstream%-*}"
    case "$upstream" in "$version" | "$version".* | "$version"+*) ;; *) continue ;; esac
    local dsc="$dir/${package}_${v#*:}.dsc"
    if [ ! -f "$dsc" ]; then
      (cd "$dir" && apt-get "${apt_opts[@]}" -qq --download-only source "$package=$v" >/dev/null 2>&1) || {
        # A mirror may hold the description and the upstream archive but not Debian's part of
        # the package: the upstream archive is then used alone (below).
        if [ ! -f "$dsc" ]; then
          say "$name: Debian's $package $v could not be downloaded; trying an older one"
          continue
        fi
      }
    fi
    got="$dsc"
    break
  done
  [ -n "$got" ] || fail "$name: no source package '$package' of version $version could be downloaded"
  local orig
  orig=$(sed -n -E 's/^ [0-9a-f]{64} [0-9]+ (.*\.orig\.tar\.[a-z0-9]+)$/\1/p' "$got" | head -n 1)
  [ -n "$orig" ] || fail "$name: $got names no upstream archive"
  [ -f "$dir/$orig" ] || fail "$name: $dir/$orig is missing (remove $got to download both again)"
  sha_ok "$dir/$orig" "$orig_sha" || fail "$name: $orig does not have the pinned SHA-256 $orig_sha"
  rm -rf "$dest.tmp"
  # --no-check only skips the signature, which apt's signed indexes already stand for; the
  # checksums of the .dsc are still compared.
  if ! dpkg-source --no-check -x "$got" "$dest.tmp" >/dev/null 2>&1; then
    rm -rf "$dest.tmp"
    if ! dpkg-source -x "$got" "$dest.tmp" >/dev/null 2>&1; then
      # Debian's part is missing or unreadable: the upstream archive alone, checked above against
      # the pin (the release archive's own checksum), without Debian's changes.
      say "$name: Debian's part of $package could not be unpacked; building its upstream archive alone"
      rm -rf "$dest.tmp"
      mkdir -p "$dest.tmp"
      tar -xf "$dir/$orig" -C "$dest.tmp" --strip-components=1 || fail "$name: could not unpack $dir/$orig"
    fi
  fi
  mv "$dest.tmp" "$dest"
}

# Downloads $2 once into the cache, checks it against $3 and unpacks it into $4.
fetch_release() {
  local name="$1" url="$2" sha="$3" dest="$4"
  local file
  file="$(basename "$url")"
  case "$file" in "$name"*) ;; *) file="$name-$file" ;; esac
  file="$cache/downloads/$file"
  if [ ! -f "$file" ] || ! sha_ok "$file" "$sha"; then
    say "$name: downloading $url"
    command -v curl >/dev/null || fail "curl is needed to download the release archives"
    curl -fsSL --retry 3 -o "$file.part" "$url" || fail "$name: could not download $url"
    mv "$file.part" "$file"
  fi
  if ! sha_ok "$file" "$sha"; then
    mv "$file" "$file.rejected"
    fail "$name: $url does not have the pinned SHA-256 $sha (kept as $file.rejected)"
  fi
  rm -rf "$dest.tmp"
  mkdir -p "$dest.tmp"
  tar -xf "$file" -C "$dest.tmp" --strip-components=1 || fail "$name: could not unpack $file"
  mv "$dest.tmp" "$dest"
}

# Does the toolchain find a zlib of its own (the NDK's sysroot has one)?
toolchain_has_zlib() {
  local probe="$cache/build/zlib-probe"
  rm -rf "$probe"
  mkdir -p "$probe/src"
  cat >"$probe/src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(probe C)
find_package(ZLIB)
if(NOT ZLIB_FOUND)
  message(FATAL_ERROR "no zlib")
endif()
EOF
  cmake -S "$probe/src" -B "$probe/build" "${common_args[@]}" -DCMAKE_PREFIX_PATH= >/dev/null 2>&1
}

build_one() {
  local name="$1" version="$2" url="$3" sha="$4" package="$5" orig_sha="$6"
  shift 6
  local args=("$@")
  # zlib and libdeflate are built through a project of ours (see scripts/deps/<name>/).
  local project="" project_sum=""
  if [ -f "$here/deps/$name/CMakeLists.txt" ]; then
    project="$here/deps/$name"
    project_sum=$(sha256sum "$project/CMakeLists.txt" | cut -d' ' -f1)
  fi
  local key
  key=$(printf '%s\n' "$name $version $sources $sha $orig_sha $project_sum" "$toolchain $toolchain_sum" \
    "${common_args[@]}" "${args[@]}" | sha256sum | cut -d' ' -f1)
  if [ -f "$stamps/$name.key" ] && [ "$(cat "$stamps/$name.key")" = "$key" ]; then
    say "$name $version: built already"
    return
  fi
  local src="$cache/src/$name-$version-$sources"
  if [ ! -d "$src" ]; then
    if [ "$sources" = release ]; then
      fetch_release "$name" "$url" "$sha" "$src"
    else
      fetch_debian "$name" "$package" "$version" "$src" "$orig_sha"
    fi
  fi
  local build="$cache/build/$name"
  rm -rf "$build"
  say "$name $version: building from the $sources sources"
  local source_args=(-S "$src")
  if [ -n "$project" ]; then
    source_args=(-S "$project" -DGS_DEP_SOURCE_DIR="$src")
  fi
  # Configured from inside its build folder: some checks (libjpeg-turbo's assembler probe) write their
  # output into the current folder.
  mkdir -p "$build"
  (cd "$build" && cmake "${source_args[@]}" -B "$build" "${common_args[@]}" "${args[@]}") >"$cache/build/$name.log" 2>&1 ||
    fail "$name: configure failed (see $cache/build/$name.log)"
  if [ "$name" = libjpeg-turbo ]; then
    # The library alone: its project always builds its programs too, and installs them with it.
    cmake --build "$build" -j "$jobs" --target jpeg-static >>"$cache/build/$name.log" 2>&1 ||
      fail "$name: build failed (see $cache/build/$name.log)"
    mkdir -p "$prefix/lib" "$prefix/include"
    if ! cp "$build/libjpeg.a" "$prefix/lib/" ||
      ! cp "$build/jconfig.h" "$src/jerror.h" "$src/jmorecfg.h" "$src/jpeglib.h" "$prefix/include/"; then
      fail "$name: could not install into $prefix"
    fi
  else
    cmake --build "$build" -j "$jobs" >>"$cache/build/$name.log" 2>&1 ||
      fail "$name: build failed (see $cache/build/$name.log)"
    cmake --install "$build" >>"$cache/build/$name.log" 2>&1 ||
      fail "$name: install failed (see $cache/build/$name.log)"
  fi
  echo "$key" >"$stamps/$name.key"
}

pin() { # name -> its line of pins
  local p
  for p in "${pins[@]}"; do
    case "$p" in "$1 "*) echo "$p"; return ;; esac
  done
}

zlib_args=()
if [ "$zlib" = build ] || { [ "$zlib" = auto ] && ! toolchain_has_zlib; }; then
  read -r -a p <<<"$(pin zlib)"
  build_one "${p[@]}"
  zlib_args=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")
else
  say "zlib: the toolchain's own"
fi

read -r -a p <<<"$(pin libpng)"
build_one "${p[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON "${zlib_args[@]}"
read -r -a p <<<"$(pin libjpeg-turbo)"
build_one "${p[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
read -r -a p <<<"$(pin pugixml)"
build_one "${p[@]}" -DPUGIXML_BUILD_TESTS=OFF
read -r -a p <<<"$(pin libdeflate)"
build_one "${p[@]}"
read -r -a p <<<"$(pin fast_float)"
build_one "${p[@]}" -DFASTFLOAT_TEST=OFF

say "done: $prefix"
