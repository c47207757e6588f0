# The parts of the C++ library the iOS plug-in uses, compiled into it from the
# Zig package's libc++ sources with the toolchain's private ABI namespace
# (cmake/toolchains/ios-arm64.cmake) and hidden visibility: an iOS 12 device
# need not have them, and the app's own C++ library keeps its names. The
# archive takes from the device only the C library and the C++ ABI runtime
# (tests/ios/check_archive.sh holds it to that).
#
# string.cpp: the string members and std::to_string. Its number parsers
# (std::stoi and kin, which the plug-in never calls) would throw exceptions
# built from a string of the private namespace, which no device's runtime can
# construct: that one file is compiled without throwing, so a misused string
# call there ends in verbose_abort.cpp's message and abort() instead. Its frames
# keep their unwind tables, so a failed allocation still reaches the entry
# points' handlers as std::bad_alloc.
set(runtime ${ZELVO_ZIG_LIB}/libcxx/src)
add_library(zelvo_ios_runtime OBJECT ${runtime}/string.cpp ${runtime}/verbose_abort.cpp)
set_source_files_properties(${runtime}/string.cpp PROPERTIES COMPILE_DEFINITIONS _LIBCPP_NO_EXCEPTIONS)
target_compile_definitions(zelvo_ios_runtime PRIVATE _LIBCPP_BUILDING_LIBRARY)
target_include_directories(zelvo_ios_runtime PRIVATE ${runtime})
# The library's sources are C++20; they build without a warning, and with the
# toolchain's availability errors.
target_compile_options(zelvo_ios_runtime PRIVATE -std=c++20)
set_target_properties(zelvo_ios_runtime PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
