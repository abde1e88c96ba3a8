# A Debian package of everything `cmake --install` places: both programs, the
# desktop entry, the icons, the manual pages, the reader library with its
# headers and the CMake package. `cpack -G DEB` in the build folder writes
# it there; packaging/check-package.sh checks it with lintian and
# hardening-check.
set(CPACK_PACKAGE_NAME "lgz")
set(CPACK_PACKAGE_VENDOR "lgz")
set(CPACK_PACKAGE_CONTACT "${LGZ_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LGZ_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${LGZ_HOME_PAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn language sources into scrambled language files")
set(CPACK_PACKAGE_DESCRIPTION "lgz turns language sources, text files of strings named *.TXT,
into scrambled language files (.lgz) that programs ship and read at run
time. It comes as a window, Encrypt Language Files, and as the command line
program lgz, with a library and a CMake package for programs that read
the files.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The library dependencies (Qt, the C++ runtime) are read from the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debug information is not shipped.
set(CPACK_STRIP_FILES ON)
# On Windows a zip instead, of lgz.exe and the reader library with the
# licence and the README beside them:
# `cpack --preset windows`.
if(WIN32)
  set(CPACK_GENERATOR "ZIP")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_SYSTEM_NAME "windows-x86_64")
else()
  # Manual pages and the changelog are compressed in the package, as Debian
  # wants them, and left as they are by a plain install.
  set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebianStaging.cmake")
endif()
include(CPack)
