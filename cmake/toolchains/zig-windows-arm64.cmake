# Windows on ARM64 with Zig's C++ compiler and the mingw-w64 it carries
# (target aarch64-windows-gnu). There is no Windows on ARM64 here: the DLL is
# built and inspected, never run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)

set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig-c++)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig-c++)
set(CMAKE_C_FLAGS_INIT "-target aarch64-windows-gnu -x c")
set(CMAKE_CXX_FLAGS_INIT "-target aarch64-windows-gnu")
find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib llvm-ranlib-14 REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES llvm-rc llvm-rc-14)
# Reads ARM64 COFF, which the machine's GNU objcopy does not.
find_program(CMAKE_OBJCOPY NAMES llvm-objcopy llvm-objcopy-14 REQUIRED)
# The DLL is linked with Zig's C++ runtime, less the unwinder's exports.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/zig-windows-link.sh)
# The compiler checks stop at an object: a check program would be linked
# with the C flags, whose "-x c" would make the linker read objects as source.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
