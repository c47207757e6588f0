# The plug-in's export tables, written at configure time from the one list of
# exported functions (tools/plugin_loader/plugin_api.h), so that no platform's
# table can name a function the others lack:
#   ZELVO_EXPORTS_MAP     GNU version script (Linux, Android)
#   ZELVO_EXPORTS_DEF     module-definition file (Windows)
#   ZELVO_EXPORTS_DARWIN  exported-symbols list (macOS, the iOS prelink)
set(ZELVO_EXPORT_LIST ${PROJECT_SOURCE_DIR}/tools/plugin_loader/plugin_api.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZELVO_EXPORT_LIST})

file(STRINGS ${ZELVO_EXPORT_LIST} entries REGEX "^ +X\\([A-Za-z_][A-Za-z0-9_]*, (binding|native)\\)")
# The macro's line continuations would escape the list's separators.
string(REPLACE "\\" "" entries "${entries}")
set(ZELVO_EXPORTED_FUNCTIONS "")
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^ +X\\(([A-Za-z0-9_]+),.*" "\\1" name "${entry}")
    list(APPEND ZELVO_EXPORTED_FUNCTIONS ${name})
endforeach()
list(LENGTH ZELVO_EXPORTED_FUNCTIONS count)
if(count EQUAL 0)
    message(FATAL_ERROR "no exported function read from ${ZELVO_EXPORT_LIST}")
endif()

set(map "{\n    global:\n")
set(def "; The plug-in DLL's export table, written from tools/plugin_loader/plugin_api.h.\nEXPORTS\n")
set(darwin "")
foreach(name IN LISTS ZELVO_EXPORTED_FUNCTIONS)
    string(APPEND map "        ${name};\n")
    string(APPEND def "    ${name}\n")
    string(APPEND darwin "_${name}\n")
endforeach()
string(APPEND map "    local:\n        *;\n};\n")

set(ZELVO_EXPORTS_MAP ${PROJECT_BINARY_DIR}/exports/exports.map)
set(ZELVO_EXPORTS_DEF ${PROJECT_BINARY_DIR}/exports/exports.def)
set(ZELVO_EXPORTS_DARWIN ${PROJECT_BINARY_DIR}/exports/exports.darwin)
# Written only when they change, so an unrelated reconfigure relinks nothing.
file(CONFIGURE OUTPUT ${ZELVO_EXPORTS_MAP} CONTENT "${map}" @ONLY)
file(CONFIGURE OUTPUT ${ZELVO_EXPORTS_DEF} CONTENT "${def}" @ONLY)
file(CONFIGURE OUTPUT ${ZELVO_EXPORTS_DARWIN} CONTENT "${darwin}" @ONLY)
