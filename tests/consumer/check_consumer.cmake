# Builds and runs the consumer project in project/ against the plug-in, as
# its users would (cmake -P). MODE=subdirectory adds the plug-in's source tree
# with add_subdirectory; MODE=package installs PLUGIN_BUILD_DIR into a fresh
# prefix and uses find_package(ZelvoKavrel). Either way it checks that:
#   - the consumer's own sources get neither the plug-in's warnings, nor its
#     arithmetic flags, nor its internal include path, while every library
#     source still gets the arithmetic flags;
#   - the consumer builds with -Werror and its programs run;
#   - a bare #include "json/json_ui.h" does not compile in the consumer.
cmake_minimum_required(VERSION 3.21)

set(build ${WORK_DIR}/build)
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
    set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
else()
    set(jobs 2)
endif()

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${output}")
    endif()
endfunction()

set(configure -S ${PROJECT_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
              -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
if(BUILD_TYPE)
    list(APPEND configure -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
endif()
if(TOOLCHAIN_FILE)
    list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
endif()
if(MODE STREQUAL "subdirectory")
    list(APPEND configure -DZELVO_SOURCE_DIR=${SOURCE_DIR})
elseif(MODE STREQUAL "package")
    set(prefix ${WORK_DIR}/install)
    file(REMOVE_RECURSE ${prefix})
    run("installing the plug-in" ${CMAKE_COMMAND} --install ${PLUGIN_BUILD_DIR} --prefix ${prefix} --config "${BUILD_TYPE}")
    file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/*)
    if(NOT headers STREQUAL "zelvo_plugin.h")
        message(FATAL_ERROR "the installed headers are '${headers}', not the public header alone")
    endif()
    list(APPEND configure -DCMAKE_PREFIX_PATH=${prefix})
    if(TOOLCHAIN_FILE)
        # A cross toolchain keeps package searches inside its own root.
        list(APPEND configure -DZelvoKavrel_DIR=${prefix}/${LIBDIR}/cmake/ZelvoKavrel)
    endif()
else()
    message(FATAL_ERROR "MODE must be subdirectory or package, not '${MODE}'")
endif()

run("configuring the consumer" ${CMAKE_COMMAND} ${configure})

# What each source file is compiled with.
file(READ ${build}/compile_commands.json commands)
string(JSON count LENGTH ${commands})
math(EXPR last "${count} - 1")
set(consumer_files 0)
set(library_files 0)
foreach(index RANGE ${last})
    string(JSON file GET ${commands} ${index} file)
    string(JSON command GET ${commands} ${index} command)
    string(APPEND command " ")
    string(FIND "${file}" "${PROJECT_DIR}/" in_consumer)
    string(FIND "${file}" "${SOURCE_DIR}/" in_library)
    if(in_consumer EQUAL 0)
        math(EXPR consumer_files "${consumer_files} + 1")
        foreach(flag -Wall -Wextra -ffp-contract=off -fno-fast-math "-I${SOURCE_DIR}" "-isystem ${SOURCE_DIR}")
            string(FIND "${command}" " ${flag} " at)
            if(at GREATER -1)
                message(FATAL_ERROR "the plug-in's ${flag} reached the consumer's ${file}:\n${command}")
            endif()
        endforeach()
    elseif(in_library EQUAL 0)
        math(EXPR library_files "${library_files} + 1")
        foreach(flag -ffp-contract=off -fno-fast-math)
            string(FIND "${command}" " ${flag} " at)
            if(at EQUAL -1)
                message(FATAL_ERROR "the library's ${file} is compiled without ${flag}:\n${command}")
            endif()
        endforeach()
    endif()
endforeach()
if(consumer_files EQUAL 0 OR (MODE STREQUAL "subdirectory" AND library_files EQUAL 0))
    message(FATAL_ERROR "compile_commands.json lists ${consumer_files} consumer and ${library_files} library sources")
endif()

run("building the consumer with -Werror" ${CMAKE_COMMAND} --build ${build} --config "${BUILD_TYPE}" --parallel ${jobs})
run("running the consumer" ${CMAKE_CTEST_COMMAND} --test-dir ${build} -C "${BUILD_TYPE}" --output-on-failure)

execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --config "${BUILD_TYPE}" --target internal_header_probe
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
    message(FATAL_ERROR "the consumer compiled #include \"json/json_ui.h\": the plug-in's internal headers leak")
endif()
if(NOT output MATCHES "json/json_ui\\.h")
    message(FATAL_ERROR "the internal-header probe failed for another reason than json/json_ui.h:\n${output}")
endif()
message(STATUS "${MODE}: ${consumer_files} consumer and ${library_files} library sources checked; "
               "the consumer builds with -Werror and runs; json/json_ui.h stays out of reach")
