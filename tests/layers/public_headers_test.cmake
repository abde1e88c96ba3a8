# Checks that what the users of our libraries compile, the public headers
# and the programs' own sources, names no private header of ours. The header
# sets' base folder is the whole source tree, so the compiler would not
# refuse one; a user outside the tree would then fail to build.
#   cmake -DLISTS=... -DSOURCE=... -P public_headers_test.cmake
# LISTS sets `public`, the headers as they are included ("folder/name.h"),
# and `checked`, the files to read.
cmake_minimum_required(VERSION 3.25)

include("${LISTS}")
set(failures "")
foreach(file IN LISTS checked)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"([^\"]+)\"" quoted "${line}")
    if(NOT CMAKE_MATCH_1 IN_LIST public)
      file(RELATIVE_PATH name "${SOURCE}" "${file}")
      string(APPEND failures "\n  ${name} includes \"${CMAKE_MATCH_1}\", which no library makes public")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "private headers where the libraries' users see them:${failures}")
endif()
list(LENGTH checked count)
message(STATUS "${count} files name public headers only")
