# Run by CPack on the staged files before they are packed, doing what
# Debian's own tools (dh_strip, dh_compress, dh_fixperms, dpkg-buildpackage)
# do to a package:
# - programs lose the sections that only the build needed (.comment, .note),
#   beyond the debug information that CPACK_STRIP_FILES already removed;
# - static libraries keep their symbols but lose their debug information;
# - manual pages and the changelog are compressed with gzip -9n (no name or
#   time in the header, so that the package is reproducible);
# - every folder is rwxr-xr-x, as dh_fixperms makes them, whatever the umask
#   of whoever packages: the install's folders follow the umask, its files
#   have their modes of their own.
# Every timestamp is the changelog's date already (cmake/PackageDate.cmake).
find_program(strip_program NAMES strip REQUIRED)
file(GLOB_RECURSE staged_files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")

include("${CMAKE_CURRENT_LIST_DIR}/LgzRun.cmake")

file(CHMOD_RECURSE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

foreach(file IN LISTS staged_files)
  if(file MATCHES "/bin/[^/]+$")
    lgz_run("${strip_program}" --remove-section=.comment --remove-section=.note "${file}")
  elseif(file MATCHES "\\.a$")
    lgz_run("${strip_program}" --strip-debug --remove-section=.comment --remove-section=.note
      --enable-deterministic-archives "${file}")
  elseif(file MATCHES "/share/man/man[1-9]/[^/]+\\.[1-9]$" OR file MATCHES "/share/doc/[^/]+/changelog$")
    lgz_run(gzip -9nf "${file}")
  endif()
endforeach()
