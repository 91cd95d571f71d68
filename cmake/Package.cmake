# ---- make package ---------------------------------------------------------------
# A Debian package of the installed tree, under /usr. Its Depends come from
# the libraries the binaries link (dpkg-shlibdeps), never typed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenfy-toolset)
set(CPACK_PACKAGE_VENDOR "${TOOLSET_VENDOR_LABEL}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Plot_Quenfy data plotter and the Ostrel panel helper library")
set(CPACK_PACKAGE_DESCRIPTION
  "Plot_Quenfy plots the points of a .list measurement data file, one record
number at a time. Ostrel is a C library of helpers for panel programs, with
the run-time layer it builds on, its headers, and pkg-config and CMake files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Plot_Quenfy developers <plot-quenfy@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The package's own libraries, so dpkg-shlibdeps does not look for them elsewhere.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# A shlibs file and the ldconfig trigger for the two libraries.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The Korean font the windows need is no library, so shlibdeps cannot find it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-nanum")
include(CPack)
