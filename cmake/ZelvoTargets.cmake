# Compile rules every piece of the plug-in shares: the oscillator is bit-exact
# only without floating-point contraction and without fast-math. The project's
# own tests, tools and benchmarks link it too, which also hands them the
# internal headers (dsp/..., json/..., ...). It is only ever linked PRIVATE, so
# a project using the plug-in gets neither these flags nor those headers.
add_library(zelvo_flags INTERFACE)
target_include_directories(zelvo_flags INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_compile_options(zelvo_flags INTERFACE -ffp-contract=off -fno-fast-math -Wall -Wextra)

# One static library per subsystem folder, so each can be built and tested on
# its own: zelvo_library(<target> <folder> [<dependency>...]).
function(zelvo_library target folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/host/exports\\.cpp$")
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PRIVATE zelvo_flags PUBLIC ${ARGN})
    zelvo_plugin_code(${target})
endfunction()

# Code that ends up in the shared library: position independent, and nothing
# visible beyond the C entry points.
function(zelvo_plugin_code target)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# A GoogleTest suite from every .cpp of tests/<folder>, registered with CTest:
# zelvo_test_suite(<name> <folder> [<library>...]).
function(zelvo_test_suite name folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE zelvo_flags ${ARGN} GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
