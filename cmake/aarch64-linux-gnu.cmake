# Cross toolchain for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu): the
# stand-in for a 64-bit phone's toolchain (Android's arm64-v8a).
set(GS_CROSS_TRIPLE aarch64-linux-gnu)
set(GS_CROSS_PROCESSOR aarch64)
set(GS_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
