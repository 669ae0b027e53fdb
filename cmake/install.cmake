# cmake --install: the programs, the library, the public headers, the
# CMake package (find_package(rillmark) gives rillmark::rillmark) and a
# pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS rillmark rillmark-plot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS rillmark_library EXPORT rillmarkTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  include/rillmark/rillmark.hpp include/rillmark/solutions.hpp include/rillmark/superposition.hpp
  include/rillmark/summaries.hpp include/rillmark/groups.hpp include/rillmark/console_file.hpp
  include/rillmark/inverse.hpp include/rillmark/drawdown.hpp include/rillmark/ward_lough.hpp
  include/rillmark/theis.hpp include/rillmark/hunt1999_drawdown.hpp include/rillmark/parallel.hpp
  ${PROJECT_BINARY_DIR}/generated/include/rillmark/version.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/rillmark)

set(RILLMARK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/rillmark)
install(EXPORT rillmarkTargets NAMESPACE rillmark:: DESTINATION ${RILLMARK_CMAKE_DIR})
configure_package_config_file(cmake/rillmarkConfig.cmake.in
  ${PROJECT_BINARY_DIR}/rillmarkConfig.cmake INSTALL_DESTINATION ${RILLMARK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/rillmarkConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/rillmarkConfig.cmake ${PROJECT_BINARY_DIR}/rillmarkConfigVersion.cmake
  DESTINATION ${RILLMARK_CMAKE_DIR})

# The pkg-config file finds its prefix from its own place, so the installed
# tree can be moved (cmake --install --prefix chooses it at install time).
file(RELATIVE_PATH RILLMARK_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/rillmark.pc.in ${PROJECT_BINARY_DIR}/rillmark.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/rillmark.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
