#!/usr/bin/env bash
# Makes sure every Debian package that the build and the tests need is installed.
# As root, missing packages are installed with apt-get; otherwise the one command needed is printed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-dev
  libsdl2-dev libsdl2-mixer-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev libpugixml-dev
  nlohmann-json3-dev libcli11-dev libcairo2-dev libmp3lame-dev libmpg123-dev libstb-dev libdeflate-dev
  libgtest-dev libbenchmark-dev default-jdk-headless
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # The phone library's check: its dependencies from Debian's sources, for 64-bit ARM, loaded under
  # user-mode emulation.
  dpkg-dev g++-aarch64-linux-gnu qemu-user
  # The same for 32-bit ARM.
  g++-arm-linux-gnueabihf
  libfast-float-dev
  # The second build of the tests: clang with its C++ library and linker, GoogleTest from its source.
  clang-19 libc++-19-dev libc++abi-19-dev lld-19 libclang-rt-19-dev googletest
  # the web page: its compiler, Node for the compiler's tools, the server and the tests, and a browser
  emscripten nodejs chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing system packages. Install them with:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
