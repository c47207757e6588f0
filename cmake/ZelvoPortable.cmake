# What lets one plug-in binary load on every machine of its platform.
#
# iOS: players link native plug-ins statically, so the plug-in is one static
# library holding the whole instrument and the parts of the C++ library it
# uses, those in a private ABI namespace (cmake/ZelvoIosRuntime.cmake), so
# that nothing in it meets the app's C++ library or another plug-in's. It
# needs from the device only the C library and the C++ ABI runtime.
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
if(CMAKE_SYSTEM_NAME STREQUAL "iOS" OR DEFINED ZELVO_IOS_MIN)
    set(ZELVO_PLUGIN_KIND STATIC)
    include(${CMAKE_CURRENT_LIST_DIR}/ZelvoIosRuntime.cmake)
    # The one archive an app links: the plug-in's parts and the mixer effect's,
    # with the core once, the C++ library's parts, and the names it exports,
    # which the checks of tests/ios/ read. The app registers the mixer effect
    # itself, under the product's getter (ZelvoMixer_effectDefinitions): Unity's
    # generic entry point, which every static audio plug-in would define, is
    # left out, so that no link, not even one taking every member, meets two.
    set(ZELVO_IOS_ARCHIVE_PARTS zelvo_host zelvo_poly zelvo_platform zelvo_params zelvo_dsp zelvo_json zelvo_generated
                                zelvo_ui zelvo_mixer zelvo_ios_runtime)
    set(ZELVO_IOS_ARCHIVE_EXPORTS ${ZELVO_EXPORTS_FUNCTIONS} ${ZELVO_MIXER_EXPORTS_FUNCTIONS} ZelvoMixer_effectDefinitions)
    list(REMOVE_ITEM ZELVO_IOS_ARCHIVE_EXPORTS UnityGetAudioEffectDefinitions)
    list(TRANSFORM ZELVO_IOS_ARCHIVE_EXPORTS PREPEND _ OUTPUT_VARIABLE names)
    list(JOIN names "\n" names)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/exports/ios_archive.exports CONTENT "${names}\n")
else()
    set(ZELVO_PLUGIN_KIND SHARED)
endif()

option(ZELVO_STATIC_RUNTIME "Link the C++ runtime into the Linux plug-in" ON)

set(ZELVO_OLDER_GLIBC_WRAPS pthread_once __pthread_key_create fstat64 fstat __libc_single_threaded arc4random
                            _dl_find_object)

# zelvo_portable_plugin(<target> <exported-symbols list>)
function(zelvo_portable_plugin target darwin_exports)
    if(ZELVO_PLUGIN_KIND STREQUAL "STATIC")
        foreach(part IN LISTS ZELVO_IOS_ARCHIVE_PARTS)
            target_sources(${target} PRIVATE $<TARGET_OBJECTS:${part}>)
        endforeach()
    endif()
    if(APPLE AND ZELVO_PLUGIN_KIND STREQUAL "SHARED")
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
