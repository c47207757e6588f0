# The plug-ins' export tables, written at configure time from each library's
# one list of exported functions, so that no platform's table can name a
# function the others lack:
#   <PREFIX>_MAP     GNU version script (Linux, Android)
#   <PREFIX>_DEF     module-definition file (Windows)
#   <PREFIX>_DARWIN  exported-symbols list (macOS, the iOS prelink)
#   <PREFIX>_FUNCTIONS  the names themselves, in the list's order
# zelvo_export_tables(<PREFIX> <list header> <file stem>)
function(zelvo_export_tables prefix list stem)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    file(STRINGS ${list} entries REGEX "^ +X\\([A-Za-z_][A-Za-z0-9_]*, (binding|native)\\)")
    # The macro's line continuations would escape the list's separators.
    string(REPLACE "\\" "" entries "${entries}")
    set(names "")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^ +X\\(([A-Za-z0-9_]+),.*" "\\1" name "${entry}")
        list(APPEND names ${name})
    endforeach()
    list(LENGTH names count)
    if(count EQUAL 0)
        message(FATAL_ERROR "no exported function read from ${list}")
    endif()

    file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${list})
    set(map "{\n    global:\n")
    set(def "; The plug-in DLL's export table, written from ${source}.\nEXPORTS\n")
    set(darwin "")
    foreach(name IN LISTS names)
        string(APPEND map "        ${name};\n")
        string(APPEND def "    ${name}\n")
        string(APPEND darwin "_${name}\n")
    endforeach()
    string(APPEND map "    local:\n        *;\n};\n")

    set(base ${PROJECT_BINARY_DIR}/exports/${stem})
    # Written only when they change, so an unrelated reconfigure relinks nothing.
    file(CONFIGURE OUTPUT ${base}.map CONTENT "${map}" @ONLY)
    file(CONFIGURE OUTPUT ${base}.def CONTENT "${def}" @ONLY)
    file(CONFIGURE OUTPUT ${base}.darwin CONTENT "${darwin}" @ONLY)
    set(${prefix}_MAP ${base}.map PARENT_SCOPE)
    set(${prefix}_DEF ${base}.def PARENT_SCOPE)
    set(${prefix}_DARWIN ${base}.darwin PARENT_SCOPE)
    set(${prefix}_FUNCTIONS ${names} PARENT_SCOPE)
endfunction()

# The plain plug-in's and the mixer library's tables.
zelvo_export_tables(ZELVO_EXPORTS ${PROJECT_SOURCE_DIR}/tools/plugin_loader/plugin_api.h exports)
zelvo_export_tables(ZELVO_MIXER_EXPORTS ${PROJECT_SOURCE_DIR}/tools/plugin_loader/mixer_api.h mixer_exports)

# Links a shared plug-in (a static one on iOS) that exports exactly the
# functions of its tables: zelvo_exported_plugin(<target> <PREFIX>).
function(zelvo_exported_plugin target prefix)
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(WIN32)
        # DllImport("<name>") looks for <name>.dll.
        target_sources(${target} PRIVATE ${${prefix}_DEF})
        set_target_properties(${target} PROPERTIES PREFIX "")
    elseif(NOT APPLE)
        set_target_properties(${target} PROPERTIES LINK_DEPENDS ${${prefix}_MAP})
        # Every import bound at load: bound lazily, a function's first call (from
        # the audio callback, say) would take the dynamic linker's lock.
        target_link_options(${target} PRIVATE "-Wl,--version-script=${${prefix}_MAP}" "LINKER:-z,now")
    endif()
    zelvo_portable_plugin(${target} ${${prefix}_DARWIN})
    zelvo_ship_stripped(${target})
endfunction()
