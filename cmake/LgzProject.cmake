# Who answers for lgz and where it lives: shown by `lgz --help` and
# `--version`, and written into the Debian package. Set once here.

# The Debian package's Maintainer field, "Name <address>". By default the
# person who builds: DEBFULLNAME and DEBEMAIL, as Debian's own tools take
# them, else the name and address that git records in this tree.
set(default_maintainer "")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
find_package(Git QUIET)
if(NOT default_maintainer AND GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" config user.name WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" config user.email WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_name AND git_email)
    set(default_maintainer "${git_name} <${git_email}>")
  endif()
endif()
if(NOT default_maintainer)
  set(default_maintainer "lgz maintainers <maintainers@lgz.invalid>")
endif()
set(LGZ_PACKAGE_MAINTAINER "${default_maintainer}" CACHE STRING
  "Maintainer of the Debian package and address for bug reports, as \"Name <address>\"")
if(NOT LGZ_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <([^<>@ ]+@[^<>@ ]+)>$")
  message(FATAL_ERROR "LGZ_PACKAGE_MAINTAINER must read \"Name <address>\"; got \"${LGZ_PACKAGE_MAINTAINER}\"")
endif()
set(LGZ_BUG_REPORT "${CMAKE_MATCH_1}")
if(LGZ_BUG_REPORT MATCHES "\\.invalid$")
  message(WARNING "No maintainer known: set LGZ_PACKAGE_MAINTAINER (or DEBFULLNAME and DEBEMAIL) before packaging")
endif()

# The project's home: by default where git fetches this tree from when that
# is a web address. Without one, `lgz --help` names the README installed
# beside the program, found from the program's own folder, so that it is
# right for the package and for any --prefix given at install time.
set(default_home_page "")
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" config remote.origin.url WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE git_remote OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(git_remote MATCHES "^https://")
    set(default_home_page "${git_remote}")
  endif()
endif()
set(LGZ_HOME_PAGE "${default_home_page}" CACHE STRING
  "The project's home as `lgz --help` shows it; empty for the README installed beside the program")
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
