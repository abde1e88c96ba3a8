# Who answers for lgz and where it lives: shown by `lgz --help` and
# `--version`, and written into the Debian packages. Set once here.

# The Debian packages: the programs, and what programs that read the files
# build with (cmake/Packaging.cmake).
set(LGZ_PROGRAMS_PACKAGE "lgz")
set(LGZ_DEVELOPMENT_PACKAGE "liblgz-dev")

# The Debian packages' Maintainer field and where `lgz --help` sends bug
# reports, "Name <address>": LGZ_PACKAGE_MAINTAINER when set, else
# DEBFULLNAME and DEBEMAIL, as Debian's own tools take them, else the
# project's own address. Never the identity of whoever builds, so that two
# people building one commit make the same programs. Only what is set
# explicitly is kept in the cache; the rest is worked out again at every
# configure, so that a changed environment is not met by a stale value.
set(LGZ_PACKAGE_MAINTAINER "" CACHE STRING
  "Maintainer of the Debian packages and address for bug reports, as \"Name <address>\"; empty for DEBFULLNAME and DEBEMAIL, else the project's")
if(LGZ_PACKAGE_MAINTAINER)
  set(LGZ_MAINTAINER "${LGZ_PACKAGE_MAINTAINER}")
elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(LGZ_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(LGZ_MAINTAINER "lgz maintainers <maintainers@lgz.example.org>")
endif()
if(NOT LGZ_MAINTAINER MATCHES "^[^<>]+ <([^<>@ ]+@[^<>@ ]+)>$")
  message(FATAL_ERROR "The maintainer must read \"Name <address>\"; got \"${LGZ_MAINTAINER}\" (LGZ_PACKAGE_MAINTAINER, or DEBFULLNAME and DEBEMAIL)")
endif()
set(LGZ_BUG_REPORT "${CMAKE_MATCH_1}")

# The project's home, a web address; without one, `lgz --help` names the
# README installed beside the program, found from the program's own folder,
# so that it is right for the package and for any --prefix given at install
# time.
set(LGZ_HOME_PAGE "" CACHE STRING
  "The project's home as `lgz --help` and the packages show it; empty for the README installed beside the program")
if(WIN32)
  set(readme_directory ".")
else()
  set(readme_directory "${CMAKE_INSTALL_DOCDIR}")
endif()
file(RELATIVE_PATH LGZ_README_FROM_PROGRAM "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${readme_directory}/README.md")
# The SPDX name of the licence in LICENSE, and its holder as LICENSE names
# it ("2026 The lgz authors"), for `lgz --version` and the Debian copyright
# file.
set(LGZ_LICENSE "MIT")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" LGZ_LICENSE_FILE)
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
if(NOT LGZ_LICENSE_FILE MATCHES "Copyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "LICENSE names no holder in a line \"Copyright (c) YEAR NAME\"")
endif()
set(LGZ_COPYRIGHT "${CMAKE_MATCH_1}")
