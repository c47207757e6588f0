# Linux arm64 built with Debian's clang, the compiler of the iOS archive, on
# the cross toolchain's libraries (linux-aarch64.cmake): its test programs run
# under qemu like the GCC build's, so they show this compiler's arm64 code of
# the same sources bit-exact.
include(${CMAKE_CURRENT_LIST_DIR}/linux-aarch64.cmake)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
