# ---- make install ---------------------------------------------------------------
# The program, the two libraries with their headers, the panel resources,
# pkg-config and CMake package files, the desktop entry with its icons, the
# file type of ".list" files, the AppStream metadata and the manual pages.
#
# Every file belongs to the component of the package that ships it
# (cmake/Package.cmake): ostrelplatform and ostrel (the run-time
# libraries), dev (what building against them needs) and program.
include(CMakePackageConfigHelpers)

set(TOOLSET_HOMEPAGE "https://example.org/quenfy-toolset" CACHE STRING
  "The project's web page, named by the packages and the AppStream metadata")

install(TARGETS Plot_Quenfy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
# Found by the program in share/<program>/, relative to its own folder.
install(FILES plot/Plot_Quenfy.uir DESTINATION ${CMAKE_INSTALL_DATADIR}/Plot_Quenfy
  COMPONENT program)

# The installed layer (its C interface only), and the library on it; the
# development links go with the headers.
install(TARGETS platform_installed EXPORT OstrelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ostrelplatform NAMELINK_COMPONENT dev)
install(TARGETS Ostrel EXPORT OstrelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ostrel NAMELINK_COMPONENT dev)
install(FILES ostrel/Ostrel.h ostrel/OstrelExport.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ostrel COMPONENT dev)
# The layer's headers with C names for other programs: Platform.h, which
# Ostrel.h includes, and those of the code page and file functions, INI
# objects, file watches, replaced files and the network adapter.
install(FILES
    platform/include/platform/Platform.h
    platform/include/platform/PlatformExport.h
    platform/include/platform/AnsiFiles.h
    platform/include/platform/Ini.h
    platform/include/platform/Following.h
    platform/include/platform/ReplacedFile.h
    platform/include/platform/Adapters.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ostrel/platform COMPONENT dev)

# pkg-config: every path from the file's own folder, so a moved tree still works.
file(RELATIVE_PATH TOOLSET_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TOOLSET_PC_TO_PREFIX "${TOOLSET_PC_TO_PREFIX}")
configure_file(packaging/ostrel.pc.in ${CMAKE_BINARY_DIR}/packaging/ostrel.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ostrel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)

# find_package(Ostrel): the imported targets Ostrel::Ostrel and Ostrel::Platform.
set(TOOLSET_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Ostrel)
install(EXPORT OstrelTargets NAMESPACE Ostrel:: DESTINATION ${TOOLSET_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(packaging/OstrelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/OstrelConfig.cmake
  INSTALL_DESTINATION ${TOOLSET_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/OstrelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/OstrelConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/OstrelConfigVersion.cmake
  DESTINATION ${TOOLSET_CMAKE_DIR} COMPONENT dev)

# ---- The desktop ---------------------------------------------------------------------
# An entry that opens ".list" data files, their file type, the icon in every
# size a desktop asks for, and the AppStream metadata software centres show.
install(FILES packaging/plot-quenfy.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT program)
install(FILES packaging/plot-quenfy.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  COMPONENT program)
install(FILES packaging/plot-quenfy.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  COMPONENT program)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  install(FILES packaging/icons/${size}x${size}/plot-quenfy.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT program)
endforeach()
configure_file(packaging/org.example.quenfy.plot_quenfy.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/org.example.quenfy.plot_quenfy.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.example.quenfy.plot_quenfy.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
# The program in the build tree finds its window icon beside itself.
configure_file(packaging/plot-quenfy.svg ${CMAKE_BINARY_DIR}/bin/plot-quenfy.svg COPYONLY)

# ---- Manual pages ---------------------------------------------------------------------
# Compressed as Debian ships them (no name or time in the gzip header, so the
# same page gives the same bytes).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(toolset_man_pages)
foreach(page IN ITEMS man1/Plot_Quenfy.1 ko/man1/Plot_Quenfy.1)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  cmake_path(GET compressed PARENT_PATH folder)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/packaging/man/${page} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/${page} VERBATIM)
  list(APPEND toolset_man_pages ${compressed})
  cmake_path(GET page PARENT_PATH section)
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/${section} COMPONENT program)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${toolset_man_pages})

# ---- Documentation ----------------------------------------------------------------
# The Korean user guide beside the program; the library's reference (make
# docs, Doxygen HTML from the comments of Ostrel.h) with the headers.
install(DIRECTORY docs/ko/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/plot-quenfy/ko COMPONENT program)
find_program(DOXYGEN_PROGRAM doxygen)
configure_file(packaging/doxygen/Doxyfile.in ${CMAKE_BINARY_DIR}/packaging/Doxyfile @ONLY)
if(DOXYGEN_PROGRAM)
  set(api_index ${CMAKE_BINARY_DIR}/docs/html/index.html)
  add_custom_command(OUTPUT ${api_index}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/docs/html
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
    COMMAND ${DOXYGEN_PROGRAM} ${CMAKE_BINARY_DIR}/packaging/Doxyfile
    # Any warning (a comment Doxygen misreads) fails the reference.
    COMMAND ${CMAKE_COMMAND} -DLOG=${CMAKE_BINARY_DIR}/docs/warnings.log
            -P ${CMAKE_SOURCE_DIR}/cmake/FailOnWarnings.cmake
    DEPENDS ostrel/Ostrel.h packaging/doxygen/comments.awk packaging/doxygen/Doxyfile.in
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
  add_custom_target(docs DEPENDS ${api_index})
endif()
install(DIRECTORY ${CMAKE_BINARY_DIR}/docs/html/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libostrel-dev/html
  COMPONENT dev OPTIONAL)

# ---- Tests of the installed tree ------------------------------------------------
# Not in the sanitizer build: an outside program would have to link the
# sanitizer run-time to use those libraries.
if(TOOLSET_TESTS AND NOT TOOLSET_SANITIZE AND NOT TOOLSET_FUZZ)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  find_program(APPSTREAMCLI appstreamcli REQUIRED)
  find_program(UPDATE_MIME_DATABASE update-mime-database REQUIRED)
  find_program(MAN_PROGRAM man REQUIRED)
  add_test(NAME install.DesktopEntryValidates
    COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/packaging/plot-quenfy.desktop)
  add_test(NAME install.MetainfoValidates
    COMMAND ${APPSTREAMCLI} validate --no-net --pedantic --explain
            ${CMAKE_BINARY_DIR}/packaging/org.example.quenfy.plot_quenfy.metainfo.xml)
  add_test(NAME install.ManPagesFormatWithoutWarnings
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/tests/man_pages_test.sh ${CMAKE_SOURCE_DIR}/packaging/man)
  add_test(NAME install.OutsideProgramsBuildAgainstTheInstalledTree
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/tests/installed_tree_test.sh
            ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  # Installs the same build folder the other tests run from.
  set_tests_properties(install.OutsideProgramsBuildAgainstTheInstalledTree PROPERTIES
    TIMEOUT 300 RUN_SERIAL TRUE
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=disabled:;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime")

  # Which files the desktop takes for ours: a file type database of the
  # system's types and ours, asked through Qt as the file dialogs ask.
  add_executable(mime_type_tests packaging/tests/mime_type_test.cpp)
  target_link_libraries(mime_type_tests PRIVATE Qt6::Core GTest::gtest GTest::gtest_main)
  target_compile_definitions(mime_type_tests PRIVATE
    UPDATE_MIME_DATABASE="${UPDATE_MIME_DATABASE}"
    SYSTEM_MIME_PACKAGE="/usr/share/mime/packages/freedesktop.org.xml"
    OUR_MIME_PACKAGE="${CMAKE_SOURCE_DIR}/packaging/plot-quenfy.xml"
    EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
  gtest_discover_tests(mime_type_tests TEST_PREFIX "install." DISCOVERY_TIMEOUT 60)
endif()
