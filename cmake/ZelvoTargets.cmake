# Compile rules every piece of the plug-in shares: the oscillator is bit-exact
# only without floating-point contraction and without fast-math. The project's
# own tests, tools and benchmarks link it too, which also hands them the
# internal headers (dsp/..., json/..., ...). It is only ever linked PRIVATE, so
# a project using the plug-in gets neither these flags nor those headers.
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
# zelvo_test_suite(<name> <folder> [EACH_RENDER_PATH] [<library>...]).
# EACH_RENDER_PATH registers the suite once per copy of the hot loops in
# ZELVO_RENDER_PATHS, each run forcing its copy (suffix .<path>).
function(zelvo_test_suite name folder)
    cmake_parse_arguments(PARSE_ARGV 2 suite "EACH_RENDER_PATH" "" "")
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE zelvo_flags ${suite_UNPARSED_ARGUMENTS} GTest::gmock)
    if(NOT suite_EACH_RENDER_PATH)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
        zelvo_register_gtest(${name})
        return()
    endif()
    target_link_libraries(${name} PRIVATE zelvo_render_path_main)
    foreach(path IN LISTS ZELVO_RENDER_PATHS)
        zelvo_register_gtest(${name} SUFFIX .${path} ARGS --zelvo-render-path=${path})
    endforeach()
endfunction()

# Registers a GoogleTest program with CTest, optionally under a name suffix
# and with extra arguments: test by test natively; as one test per program
# run in a cross build, where listing the tests would mean starting the
# emulator at build time.
# zelvo_register_gtest(<target> [SUFFIX <suffix>] [ARGS <argument>...]).
function(zelvo_register_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 run "" "SUFFIX" "ARGS")
    zelvo_precompiled_test_headers(${target})
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${target}${run_SUFFIX} COMMAND ${target} --gtest_brief=1 ${run_ARGS})
    elseif(run_ARGS)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 EXTRA_ARGS ${run_ARGS} TEST_SUFFIX ${run_SUFFIX})
    else()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# The test framework's headers, precompiled once per build (target
# zelvo_test_headers, tests/CMakeLists.txt) and shared by every GoogleTest
# program: parsing them took about a third of each test file's compile. Only
# the sources that include them get them; the others (probes, fixtures,
# counters) compile exactly as written. A compiler that cannot use the
# precompiled header reads the headers instead.
function(zelvo_precompiled_test_headers target)
    get_target_property(done ${target} ZELVO_TEST_HEADERS)
    if(done)
        return()
    endif()
    set_target_properties(${target} PROPERTIES ZELVO_TEST_HEADERS ON)
    get_target_property(sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory})
        file(STRINGS ${source} includes REGEX "^#include <g(test|mock)/g(test|mock)\\.h>")
        if(NOT includes)
            set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
    target_precompile_headers(${target} REUSE_FROM zelvo_test_headers)
endfunction()
