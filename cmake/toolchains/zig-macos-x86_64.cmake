# macOS on Intel, built with Zig (see zig-macos.cmake).
set(ZELVO_MACOS_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/zig-macos.cmake)
