# Makes the MSI, run by the target msi (cmake/LgzMsi.cmake) with
#   BUILD     the build folder, whose programs component is installed
#   WORK      the folder of lgz.wxs, where the files are staged
#   FILES     the files that lgz.wxs installs, which must be all there are
#   ICON      the programs' icon, for Add or Remove Programs
#   OUTPUT    the MSI
#   EPOCH     the packages' date, unless SOURCE_DATE_EPOCH says otherwise
#   UPGRADE_CODE, SUBJECT, MANUFACTURER  as lgz.wxs has them
#   WIXL, MSIBUILD, FAKETIME  the tools
# Two runs on the same files make the same MSI, byte for byte. strip writes
# the time it runs into each program's header, and wixl into the summary,
# with a random package code; wixl's cabinet takes each file's time. Both
# tools run at the packages' date (strip reads SOURCE_DATE_EPOCH, wixl gets
# it from faketime), the files are given that date, and the package code is
# made from what the MSI holds.
include("${CMAKE_CURRENT_LIST_DIR}/LgzRun.cmake")

if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${EPOCH}")
endif()
set(EPOCH "$ENV{SOURCE_DATE_EPOCH}")
set(files "${WORK}/files")
file(REMOVE_RECURSE "${files}")
lgz_run("${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${files}" --component programs --strip)
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE "${files}" "${files}/*")
list(SORT staged)
set(expected ${FILES})
list(SORT expected)
if(NOT staged STREQUAL expected)
  message(FATAL_ERROR "The programs component installs ${staged}, lgz.wxs ${expected}: make the two agree")
endif()
file(COPY_FILE "${ICON}" "${WORK}/lgz.ico")

set(contents "")
foreach(file IN LISTS staged)
  lgz_run(touch -d "@${EPOCH}" "${files}/${file}")
  file(SHA256 "${files}/${file}" hash)
  string(APPEND contents "${file} ${hash}\n")
endforeach()
file(SHA256 "${WORK}/lgz.wxs" hash)
file(SHA256 "${WORK}/lgz.ico" icon_hash)
string(UUID package_code NAMESPACE "${UPGRADE_CODE}" NAME "${contents}lgz.wxs ${hash}\nlgz.ico ${icon_hash}\n"
  TYPE SHA1 UPPER)

string(TIMESTAMP date "%Y-%m-%d %H:%M:%S" UTC)
set(ENV{TZ} UTC)
set(unfinished "${OUTPUT}.unfinished")
file(REMOVE "${unfinished}")
execute_process(COMMAND "${FAKETIME}" -f "${date}" "${WIXL}" --arch x64 -o "${unfinished}" lgz.wxs
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wixl cannot make ${OUTPUT} from ${WORK}/lgz.wxs")
endif()
# Not through lgz_run(), which would split the template "x64;1033" in two.
execute_process(COMMAND "${MSIBUILD}" "${unfinished}" -s "${SUBJECT}" "${MANUFACTURER}" "x64;1033" "{${package_code}}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msibuild cannot give ${unfinished} its package code")
endif()
file(RENAME "${unfinished}" "${OUTPUT}")
