# Cross toolchain for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu): the
# stand-in for a phone's toolchain that the test command builds the library with. Like a phone's
# toolchain it searches only its own roots for libraries, headers and packages; programs of the
# build machine (ninja, the asset generator's emulator) are still found.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Debian's sysroot of the cross compiler. Further roots (a dependencies' prefix, the phone's system
# libraries) are added by the project that uses this file.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Target programs (configure checks, the asset generator) run under user-mode emulation.
find_program(GS_QEMU_AARCH64 qemu-aarch64)
if(GS_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GS_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
endif()

# A phone has no GNU C++ runtime: the library carries its own (statically linked, and hidden by its
# export list), so it needs nothing beyond the C library.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
