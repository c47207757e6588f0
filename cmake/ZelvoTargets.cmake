# Compile rules every piece of the plug-in shares: the oscillator is bit-exact
# only without floating-point contraction and without fast-math.
add_library(zelvo_flags INTERFACE)
target_include_directories(zelvo_flags INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_compile_options(zelvo_flags INTERFACE -ffp-contract=off -fno-fast-math -Wall -Wextra)
if(NOT ZELVO_DISPATCH)
    target_compile_definitions(zelvo_flags INTERFACE ZELVO_NO_DISPATCH)
endif()

# One static library per subsystem folder, so each can be built and tested on
# its own: zelvo_library(<target> <folder> [<dependency>...]).
function(zelvo_library target folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/host/exports\\.cpp$")
    if(sources)
        add_library(${target} STATIC ${sources})
        target_link_libraries(${target} PUBLIC zelvo_flags ${ARGN})
        set_target_properties(${target} PROPERTIES
            POSITION_INDEPENDENT_CODE ON
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE zelvo_flags ${ARGN})
    endif()
endfunction()

# A GoogleTest suite from every .cpp of tests/<folder>, registered with CTest:
# zelvo_test_suite(<name> <folder> [EACH_RENDER_PATH] [<library>...]).
# EACH_RENDER_PATH registers the suite once per copy of the hot loops in
# ZELVO_RENDER_PATHS, each run forcing its copy (suffix .<path>).
function(zelvo_test_suite name folder)
    cmake_parse_arguments(PARSE_ARGV 2 suite "EACH_RENDER_PATH" "" "")
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE zelvo_flags ${suite_UNPARSED_ARGUMENTS} GTest::gmock)
    if(NOT suite_EACH_RENDER_PATH)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
        return()
    endif()
    target_link_libraries(${name} PRIVATE zelvo_render_path_main)
    foreach(path IN LISTS ZELVO_RENDER_PATHS)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                             EXTRA_ARGS --zelvo-render-path=${path} TEST_SUFFIX .${path})
    endforeach()
endfunction()
