# The plug-in as it ships: without its debug information, which stays beside
# it in the build folder for symbolising crash reports.
#
# Linux and Windows: the debug sections move to <plug-in>.debug, which the
# stripped plug-in names in its .gnu_debuglink, so debuggers in the build
# folder find them. The Windows ARM64 DLL's own code is described by its
# .pdb, which the linker already writes beside it.
#
# macOS: the debug map becomes <plug-in>.dSYM, and the plug-in loses its
# local symbols and the debug map (the strip signs it afresh).
#
# iOS: the app's link makes the dSYM, from the objects it links; the archive
# with its debug information stays beside the shipped one as
# lib<plug-in>.debug.a, for an Xcode project that wants to step through it.
#
# The sanitizer and fuzzer builds keep everything: their reports read it.
function(zelvo_ship_stripped target)
    if(ZELVO_SANITIZE OR ZELVO_FUZZ OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=" OR ANDROID)
        return()
    endif()
    if(ZELVO_PLUGIN_KIND STREQUAL "STATIC")
        find_program(ZELVO_MACHO_STRIP NAMES llvm-strip llvm-strip-14 REQUIRED)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_PREFIX:${target}>$<TARGET_FILE_BASE_NAME:${target}>.debug.a
            COMMAND ${ZELVO_MACHO_STRIP} -S $<TARGET_FILE:${target}>
            COMMAND ${CMAKE_RANLIB} $<TARGET_FILE:${target}>
            COMMENT "Keeping the debug information of ${target} beside it, in lib${target}.debug.a"
            VERBATIM)
    elseif(APPLE)
        find_program(ZELVO_DSYMUTIL NAMES dsymutil dsymutil-14 REQUIRED)
        find_program(ZELVO_MACHO_STRIP NAMES llvm-strip llvm-strip-14 REQUIRED)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${ZELVO_DSYMUTIL} $<TARGET_FILE:${target}> -o $<TARGET_FILE:${target}>.dSYM
            COMMAND ${ZELVO_MACHO_STRIP} -S -x $<TARGET_FILE:${target}>
            COMMENT "Keeping the debug information of ${target} beside it, in a .dSYM"
            VERBATIM)
    else()
        if(NOT CMAKE_OBJCOPY)
            message(FATAL_ERROR "no objcopy for this target: the plug-in cannot be stripped for shipping")
        endif()
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
            COMMAND ${CMAKE_OBJCOPY} --strip-debug --strip-unneeded
                    --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug $<TARGET_FILE:${target}>
            WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
            COMMENT "Keeping the debug information of ${target} beside it, in a .debug file"
            VERBATIM)
    endif()
endfunction()
