# clang 19 with its own C++ library (libc++ and libc++abi) and linker (lld): the compiler, library
# and linker a phone's native toolchain uses, on this machine.
#   cmake -S . -B build-clang -DCMAKE_TOOLCHAIN_FILE=cmake/clang-libcxx.cmake ...
# C++ libraries of the system are built against the GNU C++ library and cannot be linked here: the
# configuration builds GoogleTest from source (GS_GTEST_SOURCE), takes the engine's dependencies
# from a prefix that scripts/build-deps.sh built with this file (GS_DEPS_PREFIX) and leaves out what
# needs the others.
set(GS_CLANG_SUFFIX "-19" CACHE STRING "Version suffix of the clang, clang++ and ld.lld programs")
set(CMAKE_C_COMPILER clang${GS_CLANG_SUFFIX})
set(CMAKE_CXX_COMPILER clang++${GS_CLANG_SUFFIX})
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++ -fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++ -fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-stdlib=libc++ -fuse-ld=lld")
