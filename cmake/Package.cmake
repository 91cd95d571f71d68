# ---- make package ---------------------------------------------------------------
# Debian packages of the installed tree, under /usr, one for each part:
#
#   libostrelplatform1  the run-time layer (libOstrelPlatform.so.1)
#   libostrel1          the library (libOstrel.so.1)
#   libostrel-dev       headers, development links, ostrel.pc, the CMake
#                       package and the API reference
#   plot-quenfy         the program, its desktop entry, file type, icons,
#                       AppStream metadata and manual pages
#
# Depends on system packages come from the libraries the binaries link
# (dpkg-shlibdeps), never typed by hand; those between our own packages are
# set here. Each package carries the licence (copyright) and the changelog.
set(TOOLSET_PACKAGE_MAINTAINER "The Quenfy toolset developers <quenfy-toolset@example.org>"
  CACHE STRING "Maintainer of the Debian packages: Name <address>")
set(TOOLSET_PACKAGE_DATE "Thu, 17 Dec 2026 06:00:00 +0000" CACHE STRING
  "Date of the release in the packages' changelog (RFC 5322)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenfy-toolset)
set(CPACK_PACKAGE_VENDOR "The Quenfy toolset developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOOLSET_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TOOLSET_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SOURCE quenfy-toolset)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
# The package's own libraries, so dpkg-shlibdeps does not look for them elsewhere.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/installed-lib ${CMAKE_BINARY_DIR}/bin)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ostrelplatform ostrel dev program)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(toolset_exact "(= ${PROJECT_VERSION})")
set(toolset_at_least "(>= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_OSTRELPLATFORM_PACKAGE_NAME libostrelplatform1)
set(CPACK_DEBIAN_OSTRELPLATFORM_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_OSTRELPLATFORM_DESCRIPTION
  "run-time layer of the Ostrel panel helper library
The run-time layer under the Ostrel library and the Plot_Quenfy program:
panels read from text resources, their controls and graphs, popups, the
event loop, file drop, code page 949 text and file names, settings files,
and the system services panel programs ask for, through a C interface.
Built on Qt 6 Widgets.")

set(CPACK_DEBIAN_OSTREL_PACKAGE_NAME libostrel1)
set(CPACK_DEBIAN_OSTREL_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_OSTREL_PACKAGE_DEPENDS "libostrelplatform1 ${toolset_exact}")
set(CPACK_COMPONENT_OSTREL_DESCRIPTION
  "helper library for panel programs
Ostrel is a C library of helpers for panel programs: texts and numbers in
code page 949, files, settings tables, radio groups, text boxes kept in
files, timers, progress panels and windowed plots. It runs on its own
run-time layer (libostrelplatform1).")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libostrel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "libostrel1 ${toolset_exact}, libostrelplatform1 ${toolset_exact}")
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "helper library for panel programs - development files
Ostrel is a C library of helpers for panel programs, on its own run-time
layer. This package holds what building a program against them needs: the
C headers (C99 or C++), the development links, the pkg-config file
(ostrel.pc), the CMake package (find_package(Ostrel)) and the reference of
the library's functions in HTML.")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME plot-quenfy)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
  "libostrel1 ${toolset_at_least}, libostrelplatform1 ${toolset_at_least}")
# The Korean font the windows need is no library, so shlibdeps cannot find it.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "fonts-nanum")
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
  "plotter of measurement data lists, number by number
Plot_Quenfy reads a .list measurement data file (records of x, a number
and y) and plots the points of each number on a graph that zooms, pans,
shows the values under the pointer and saves pictures. Several numbers can
be compared on one graph, and a file that a logger is still writing can be
followed as it grows. The program speaks Korean.")

# The libraries' packages: a shlibs file (a program built against this
# release runs with any later one of the same SONAME) and the ldconfig
# trigger. CPack's own shlibs and ldconfig scripts stay off; with them off
# it also computes no Depends, so dpkg-shlibdeps runs on the libraries when
# the packages are made (cmake/PackageProject.cmake).
foreach(pair IN ITEMS "OSTRELPLATFORM;OstrelPlatform;libostrelplatform1" "OSTREL;Ostrel;libostrel1")
  list(GET pair 0 component)
  list(GET pair 1 library)
  list(GET pair 2 package)
  set(folder ${CMAKE_BINARY_DIR}/packaging/control/${package})
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${folder}/shlibs "lib${library} ${TOOLSET_SOVERSION} ${package} ${toolset_at_least}\n")
  file(WRITE ${folder}/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_${component}_PACKAGE_CONTROL_EXTRA "${folder}/shlibs;${folder}/triggers")
  set(CPACK_DEBIAN_${component}_PACKAGE_SHLIBDEPS OFF)
endforeach()
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/PackageProject.cmake)
set(TOOLSET_LIBRARY_FILES
  "${CMAKE_BINARY_DIR}/installed-lib/libOstrelPlatform.so.${TOOLSET_SOVERSION}"
  "${CMAKE_BINARY_DIR}/bin/libOstrel.so.${TOOLSET_SOVERSION}")
configure_file(cmake/PackageProject.cmake.in ${CMAKE_BINARY_DIR}/packaging/PackageProject.cmake @ONLY)

# ---- Licence, changelog, doc-base entry and lintian overrides of each package -------
configure_file(packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})
foreach(pair IN ITEMS "ostrelplatform;libostrelplatform1" "ostrel;libostrel1"
                      "dev;libostrel-dev" "program;plot-quenfy")
  list(GET pair 0 component)
  list(GET pair 1 package)
  # Only in the packages: an installed tree carries the LICENSE of its source.
  install(FILES packaging/debian/copyright ${changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/debian/${package}.doc-base)
    install(FILES packaging/debian/${package}.doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
      RENAME ${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
  if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/debian/${package}.lintian-overrides)
    install(FILES packaging/debian/${package}.lintian-overrides
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
      COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
endforeach()

include(CPack)
