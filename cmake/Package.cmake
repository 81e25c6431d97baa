# The installed tree is a CMake package: an outside project writes
# find_package(Quarnefold) and links Quarnefold::quarnefold. Every path in it is
# relative to the tree, so the tree can be moved as a whole.
include(CMakePackageConfigHelpers)
set(qf_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Quarnefold)
install(EXPORT QuarnefoldTargets NAMESPACE Quarnefold:: DESTINATION ${qf_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuarnefoldConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QuarnefoldConfig.cmake INSTALL_DESTINATION ${qf_package_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QuarnefoldConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QuarnefoldConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/QuarnefoldConfigVersion.cmake DESTINATION ${qf_package_dir})
