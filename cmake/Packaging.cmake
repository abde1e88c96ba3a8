# Two Debian packages, split as Debian splits a program from what others
# build with: lgz, the programs with their desktop entry, icons and manual
# pages, and liblgz-dev, the reader library with its headers and the CMake
# package. Each install() names its component: programs or development.
# `cpack -G DEB` in the build folder writes both there;
# packaging/check-package.sh checks them with lintian and hardening-check.
set(CPACK_PACKAGE_NAME "lgz")
set(CPACK_PACKAGE_VENDOR "lgz")
set(CPACK_PACKAGE_CONTACT "${LGZ_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LGZ_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${LGZ_HOME_PAGE}")
# CPack puts the summary before every package's description unless it is
# CPack's own placeholder; each description here opens with a synopsis of
# its own, so the summary stays that placeholder.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_SOURCE "lgz")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME "${LGZ_PROGRAMS_PACKAGE}")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "turn language sources into scrambled language files
lgz turns language sources, text files of strings named *.TXT, into
scrambled language files (.lgz) that programs ship and read at run time.
It comes as a window, Encrypt Language Files, and as the command line
program lgz.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "${LGZ_DEVELOPMENT_PACKAGE}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "library and CMake package to read scrambled language files
The static library lgz::reader reads the scrambled language files (.lgz)
that lgz writes, for programs that ship them. Its CMake package also gives
lgz_add_language_files(), which scrambles a project's language sources as
it builds.")
# The CMake package imports the program lgz::lgz as well, and checks that
# it is there: the library needs the programs of its own version.
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS programs)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The library dependencies (Qt, the C++ runtime) are read from the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debug information is not shipped.
set(CPACK_STRIP_FILES ON)
# The packages' timestamps, and the MSI's: the date of the changelog's
# latest entry, the first, as Debian's own tools take it, unless
# SOURCE_DATE_EPOCH says otherwise; so packages made at any time are the
# same.
file(STRINGS packaging/changelog.in signatures REGEX "^ -- ")
list(GET signatures 0 signature)
string(REGEX REPLACE "^ -- @LGZ_MAINTAINER@  " "" changelog_date "${signature}")
execute_process(COMMAND date -u -d "${changelog_date}" +%s OUTPUT_VARIABLE CPACK_LGZ_CHANGELOG_EPOCH
  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT CPACK_LGZ_CHANGELOG_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "packaging/changelog.in: the latest entry's date \"${changelog_date}\" is no date")
endif()
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/PackageDate.cmake")
# On Windows one zip instead, of lgz.exe and the reader library with its
# CMake package, with the licence and the README beside them:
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
