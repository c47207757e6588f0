# Link rule of the macOS toolchain (zig-macos.cmake), read after CMake's own.
set(CMAKE_CXX_CREATE_SHARED_LIBRARY
    "${CMAKE_CURRENT_LIST_DIR}/zig-macos-link.sh ${ZELVO_MACOS_ARCH} ${ZELVO_ZIG_TARGET} <TARGET> <LINK_FLAGS> <OBJECTS> <LINK_LIBRARIES>")
