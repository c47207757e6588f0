# Compile rules every piece of the plug-in shares: the oscillator is bit-exact
# only without floating-point contraction and without fast-math.
add_library(zelvo_flags INTERFACE)
target_include_directories(zelvo_flags INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_compile_options(zelvo_flags INTERFACE -ffp-contract=off -fno-fast-math -Wall -Wextra)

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
# zelvo_test_suite(<name> <folder> [<library>...]).
function(zelvo_test_suite name folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE zelvo_flags ${ARGN} GTest::gtest_main GTest::gmock)
    zelvo_register_gtest(${name})
endfunction()

# Registers a GoogleTest program with CTest: test by test natively; as one
# test in a cross build, where listing the tests would mean starting the
# emulator at build time.
function(zelvo_register_gtest target)
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
    else()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
