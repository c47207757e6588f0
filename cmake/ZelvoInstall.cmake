# Installs the plug-in, its public header and a CMake package, so that other
# projects can use find_package(ZelvoKavrel) and link Zelvo::plugin.
include(CMakePackageConfigHelpers)

set(zelvo_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ZelvoKavrel)

install(TARGETS ZelvoPlugin_kavrel EXPORT ZelvoKavrelTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/zelvo_plugin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT ZelvoKavrelTargets NAMESPACE Zelvo:: DESTINATION ${zelvo_package_dir})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZelvoKavrelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/ZelvoKavrelConfig.cmake
    INSTALL_DESTINATION ${zelvo_package_dir})
# Before 1.0 a new minor version may change the C interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZelvoKavrelConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZelvoKavrelConfig.cmake ${PROJECT_BINARY_DIR}/ZelvoKavrelConfigVersion.cmake
    DESTINATION ${zelvo_package_dir})
