# The CMake package that `cmake --install` places under lib/cmake/lgz, for
# find_package(lgz): the imported targets lgz::lgz and lgz::reader, and
# lgz_add_language_files().
include(CMakePackageConfigHelpers)
set(lgz_package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/lgz")
configure_package_config_file(cmake/lgzConfig.cmake.in "${PROJECT_BINARY_DIR}/lgzConfig.cmake"
  INSTALL_DESTINATION "${lgz_package_dir}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/lgzConfigVersion.cmake" COMPATIBILITY SameMajorVersion)
install(EXPORT lgzTargets NAMESPACE lgz:: DESTINATION "${lgz_package_dir}" COMPONENT development)
install(FILES "${PROJECT_BINARY_DIR}/lgzConfig.cmake" "${PROJECT_BINARY_DIR}/lgzConfigVersion.cmake"
  cmake/LgzAddLanguageFiles.cmake DESTINATION "${lgz_package_dir}" COMPONENT development)
