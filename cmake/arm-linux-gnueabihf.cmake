# Cross toolchain for 32-bit ARM Linux with Debian's cross compiler (g++-arm-linux-gnueabihf): the
# stand-in for a 32-bit phone's toolchain (Android's armeabi-v7a: ARMv7-A with hardware floating
# point, Thumb-2; Debian's armhf compiler targets the same by default).
set(GS_CROSS_TRIPLE arm-linux-gnueabihf)
set(GS_CROSS_PROCESSOR armv7l)
set(GS_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
