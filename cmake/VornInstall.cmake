include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(exported GLOBAL PROPERTY VORN_EXPORTED_TARGETS)
install(TARGETS ${exported} EXPORT VornControllerTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Vorn)
# The headers and every kind of file they include (the executor's event list
# is expanded by several headers). The consumer test compiles every installed
# header, so a header that includes a kind missing here fails it.
set(installed_header_patterns PATTERN "*.h" PATTERN "*.def")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Controller" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Vorn
  FILES_MATCHING ${installed_header_patterns})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/platform/" DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Vorn
  FILES_MATCHING ${installed_header_patterns})
install(EXPORT VornControllerTargets NAMESPACE Vorn::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/VornController)
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/VornControllerConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/VornControllerConfig.cmake"
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/VornController)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/VornControllerConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/VornControllerConfig.cmake"
  "${PROJECT_BINARY_DIR}/VornControllerConfigVersion.cmake"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/VornController)
