# ---- make install ---------------------------------------------------------------
# The program, the two libraries with their headers, the panel resources,
# pkg-config and CMake package files, and the desktop entry with its icon
# and the file type of ".list" files.
include(CMakePackageConfigHelpers)

install(TARGETS Plot_Quenfy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Found by the program in share/<program>/, relative to its own folder.
install(FILES plot/Plot_Quenfy.uir DESTINATION ${CMAKE_INSTALL_DATADIR}/Plot_Quenfy)

install(TARGETS Ostrel platform EXPORT OstrelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ostrel/Ostrel.h ostrel/OstrelExport.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ostrel)
# The layer's headers that Ostrel.h includes.
install(FILES platform/include/platform/Platform.h platform/include/platform/PlatformExport.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ostrel/platform)

# pkg-config: every path from the file's own folder, so a moved tree still works.
file(RELATIVE_PATH TOOLSET_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TOOLSET_PC_TO_PREFIX "${TOOLSET_PC_TO_PREFIX}")
configure_file(packaging/ostrel.pc.in ${CMAKE_BINARY_DIR}/packaging/ostrel.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ostrel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# find_package(Ostrel): the imported targets Ostrel::Ostrel and Ostrel::Platform.
set(TOOLSET_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Ostrel)
install(EXPORT OstrelTargets NAMESPACE Ostrel:: DESTINATION ${TOOLSET_CMAKE_DIR})
configure_package_config_file(packaging/OstrelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/OstrelConfig.cmake
  INSTALL_DESTINATION ${TOOLSET_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/OstrelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/OstrelConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/OstrelConfigVersion.cmake
  DESTINATION ${TOOLSET_CMAKE_DIR})

# The desktop: an entry that opens ".list" files, their file type, an icon.
install(FILES packaging/plot-quenfy.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/plot-quenfy.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES packaging/plot-quenfy.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# ---- Tests of the installed tree ------------------------------------------------
# Not in the sanitizer build: an outside program would have to link the
# sanitizer run-time to use those libraries.
if(TOOLSET_TESTS AND NOT TOOLSET_SANITIZE AND NOT TOOLSET_FUZZ)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  add_test(NAME install.DesktopEntryValidates
    COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/packaging/plot-quenfy.desktop)
  add_test(NAME install.OutsideProgramsBuildAgainstTheInstalledTree
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/tests/installed_tree_test.sh
            ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  # Installs the same build folder the other tests run from.
  set_tests_properties(install.OutsideProgramsBuildAgainstTheInstalledTree PROPERTIES
    TIMEOUT 300 RUN_SERIAL TRUE
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=disabled:;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime")
endif()
