# What lets one plug-in binary load on every machine of its platform.
#
# iOS: players link native plug-ins statically, so the plug-in is one static
# library holding the whole instrument (written for Xcode's iOS builds; not
# built here, where there is no Apple SDK).
#
# Android: the NDK's toolchain file with ANDROID_STL=c++_static (preset
# android-arm64) links the C++ runtime in; the export map hides it.
#
# macOS: the exported-symbols list keeps the dylib's exports to the C entry
# points (the C++ runtime linked in stays out of them). Below macOS 10.15 the
# plug-in serves the one newer call of that runtime itself
# (host/macos/older_macos.cpp).
#
# Linux: the C++ runtime is linked in (no libstdc++ of the user's machine is
# needed), and the glibc functions that runtime reaches beyond glibc 2.31 are
# bound to their older versions (host/linux/older_glibc.cpp). The sanitizer
# and fuzzer builds (ZELVO_SANITIZE, ZELVO_FUZZ, or -fsanitize= in the flags)
# keep the shared runtime the sanitizers hook into.
if(CMAKE_SYSTEM_NAME STREQUAL "iOS")
    set(ZELVO_PLUGIN_KIND STATIC)
else()
    set(ZELVO_PLUGIN_KIND SHARED)
endif()

option(ZELVO_STATIC_RUNTIME "Link the C++ runtime into the Linux plug-in" ON)

set(ZELVO_OLDER_GLIBC_WRAPS pthread_once __pthread_key_create fstat64 fstat __libc_single_threaded arc4random
                            _dl_find_object)

# zelvo_portable_plugin(<target> <exported-symbols list>)
function(zelvo_portable_plugin target darwin_exports)
    if(ZELVO_PLUGIN_KIND STREQUAL "STATIC")
        foreach(part zelvo_host zelvo_poly zelvo_platform zelvo_params zelvo_dsp zelvo_json zelvo_generated zelvo_ui)
            target_sources(${target} PRIVATE $<TARGET_OBJECTS:${part}>)
        endforeach()
        # Every static plug-in of an iOS player shares one link: the library
        # is prelinked into one object whose only global symbols are the C
        # entry points, so its C++ names cannot clash with another plug-in's.
        set_target_properties(${target} PROPERTIES
            XCODE_ATTRIBUTE_GENERATE_MASTER_OBJECT_FILE YES
            XCODE_ATTRIBUTE_PRELINK_FLAGS "-exported_symbols_list ${darwin_exports}")
    endif()
    if(APPLE)
        set_target_properties(${target} PROPERTIES LINK_DEPENDS ${darwin_exports})
        target_link_options(${target} PRIVATE "LINKER:-exported_symbols_list,${darwin_exports}")
        if(DEFINED ZELVO_MACOS_MIN AND ZELVO_MACOS_MIN VERSION_LESS 10.15)
            target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/host/macos/older_macos.cpp)
        endif()
    endif()
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
       AND ZELVO_STATIC_RUNTIME AND NOT ZELVO_SANITIZE AND NOT ZELVO_FUZZ
       AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
        if(NOT TARGET zelvo_older_glibc)
            add_library(zelvo_older_glibc OBJECT ${PROJECT_SOURCE_DIR}/host/linux/older_glibc.cpp)
            target_link_libraries(zelvo_older_glibc PRIVATE zelvo_flags)
            zelvo_plugin_code(zelvo_older_glibc)
        endif()
        target_link_libraries(${target} PRIVATE zelvo_older_glibc)
        list(TRANSFORM ZELVO_OLDER_GLIBC_WRAPS PREPEND "LINKER:--wrap=" OUTPUT_VARIABLE wraps)
        # Before glibc 2.34 the thread functions live in libpthread.so.0. The
        # runtime's pure-virtual-call handler is only referenced weakly, which
        # would leave it an import no library on the user's machine answers:
        # it is linked in from the runtime.
        target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc ${wraps}
                            "LINKER:--undefined=__cxa_pure_virtual"
                            "LINKER:--push-state,--no-as-needed,-l:libpthread.so.0,--pop-state")
        set_property(TARGET ${target} PROPERTY ZELVO_STATIC_RUNTIME ON)
    endif()
    # Of the C++ runtime linked into the Linux and Windows plug-ins, only the
    # functions the plug-in reaches are kept.
    if(ZELVO_PLUGIN_KIND STREQUAL "SHARED" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
       AND (CMAKE_SYSTEM_NAME STREQUAL "Linux" OR WIN32))
        target_link_options(${target} PRIVATE "LINKER:--gc-sections")
    endif()
endfunction()

# Windows: the JSON description's numbers are read with the C++ library's
# floating-point from_chars where it has one, and through msvcrt where it has
# none (json/c_numbers_windows.cpp).
if(WIN32)
    include(CheckCXXSourceCompiles)
    check_cxx_source_compiles([[
#include <charconv>
int main() { double value = 0; const char text[] = "1"; return std::from_chars(text, text + 1, value).ptr == text; }
]] ZELVO_HAS_FLOAT_FROM_CHARS)
    if(NOT ZELVO_HAS_FLOAT_FROM_CHARS)
        target_compile_definitions(zelvo_flags INTERFACE ZELVO_NO_FLOAT_FROM_CHARS)
    endif()
endif()
