# A Debian package of everything `cmake --install` places: both programs, the
# desktop entry, the icons and the manual page. `cpack -G DEB` in the build
# folder writes it there.
set(CPACK_PACKAGE_NAME "lgz")
set(CPACK_PACKAGE_VENDOR "lgz")
set(CPACK_PACKAGE_CONTACT "lgz maintainers <lgz@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "lgz turns language sources, text files of strings named *.TXT, into scrambled language files (.lgz). It comes as a window, Encrypt Language Files, and as the command line program lgz.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# The library dependencies (Qt, the C++ runtime) are read from the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# On Windows a zip instead, of lgz.exe with the README beside it:
# `cpack --preset windows`.
if(WIN32)
  set(CPACK_GENERATOR "ZIP")
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_SYSTEM_NAME "windows-x86_64")
endif()
include(CPack)
