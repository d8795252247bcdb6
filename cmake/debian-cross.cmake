# The common part of the toolchain files for Debian's cross compilers (aarch64-linux-gnu.cmake,
# arm-linux-gnueabihf.cmake), the stand-ins for a phone's toolchain that the test command builds the
# library with. The including file sets GS_CROSS_TRIPLE (the compiler's prefix and its sysroot under
# /usr), GS_CROSS_PROCESSOR and GS_CROSS_QEMU (the user-mode emulator of that processor). Like a
# phone's toolchain it searches only its own roots for libraries, headers and packages; programs of
# the build machine (ninja, the asset generator's emulator) are still found.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${GS_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${GS_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${GS_CROSS_TRIPLE}-g++)

# Debian's sysroot of the cross compiler. Further roots (a dependencies' prefix, the phone's system
# libraries) are added by the project that uses this file.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${GS_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Target programs (configure checks, the asset generator) run under user-mode emulation.
find_program(GS_QEMU_${GS_CROSS_PROCESSOR} ${GS_CROSS_QEMU})
if(GS_QEMU_${GS_CROSS_PROCESSOR})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GS_QEMU_${GS_CROSS_PROCESSOR}} -L /usr/${GS_CROSS_TRIPLE})
endif()

# A phone has no GNU C++ runtime: the library carries its own (statically linked, and hidden by its
# export list), so it needs nothing beyond the C library.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
