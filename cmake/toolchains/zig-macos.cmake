# macOS with Zig's C++ compiler; the toolchain files of the two CPUs set
# ZELVO_MACOS_ARCH (arm64 or x86_64) and include this one. There is no Apple
# SDK here: the library is built and inspected, never run.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${ZELVO_MACOS_ARCH})
# The oldest macOS Unity 6 players run on.
set(ZELVO_MACOS_MIN 11.0)
if(ZELVO_MACOS_ARCH STREQUAL "arm64")
    set(zig_target aarch64-macos.${ZELVO_MACOS_MIN})
else()
    set(zig_target x86_64-macos.${ZELVO_MACOS_MIN})
endif()

set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig-c++)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig-c++)
set(CMAKE_C_FLAGS_INIT "-target ${zig_target} -x c")
set(CMAKE_CXX_FLAGS_INIT "-target ${zig_target}")
find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib llvm-ranlib-14 REQUIRED)
set(CMAKE_OSX_SYSROOT "" CACHE PATH "" FORCE)
set(CMAKE_OSX_DEPLOYMENT_TARGET "" CACHE STRING "" FORCE)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Zig's own linker cannot keep libc++ out of a dylib's exports: the link rule
# (set after CMake's own Darwin rules) hands dylibs to zig-macos-link.sh.
set(ZELVO_ZIG_TARGET ${zig_target})
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/zig-macos-rules.cmake)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
