# macOS on Apple silicon, built with Zig (see zig-macos.cmake).
set(ZELVO_MACOS_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
