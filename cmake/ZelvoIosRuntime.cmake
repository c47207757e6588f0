# The parts of the C++ library the iOS plug-in uses, compiled into it from the
# Zig package's libc++ sources with the toolchain's private ABI namespace
# (cmake/toolchains/ios-arm64.cmake) and hidden visibility: an iOS 12 device
# need not have them, and the app's own C++ library keeps its names. The
# archive takes from the device only the C library and the C++ ABI runtime
# (tests/ios/check_archive.sh holds it to that).
#
# string.cpp: the string members and std::to_string; mutex*.cpp,
# condition_variable*.cpp and system_error.cpp: the mixer effect's lock and
# wait, and the errors they throw. Where these throw an exception of the
# standard bases with a string of the private namespace, host/ios/ builds it
# from the string's text, as the device's runtime can.
set(runtime ${ZELVO_ZIG_LIB}/libcxx/src)
set(ZELVO_IOS_RUNTIME_SOURCES string.cpp mutex.cpp mutex_destructor.cpp condition_variable.cpp
                              condition_variable_destructor.cpp thread.cpp future.cpp memory.cpp system_error.cpp)
list(TRANSFORM ZELVO_IOS_RUNTIME_SOURCES PREPEND ${runtime}/)
add_library(zelvo_ios_runtime OBJECT ${ZELVO_IOS_RUNTIME_SOURCES}
                                     ${PROJECT_SOURCE_DIR}/host/ios/exceptions_from_private_strings.cpp)
target_compile_definitions(zelvo_ios_runtime PRIVATE _LIBCPP_BUILDING_LIBRARY)
target_include_directories(zelvo_ios_runtime PRIVATE ${runtime})
# The library's sources are C++20; they build without a warning, and with the
# toolchain's availability errors.
set_target_properties(zelvo_ios_runtime PROPERTIES
    CXX_STANDARD 20
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
