# Installs lgz into a scratch prefix, then configures, builds and installs
# the consumer project against it, and checks what it produced, that an
# unchanged source is not scrambled again and a changed one is.
#   cmake -DLGZ_BUILD=... -DCONSUMER=... -DWORK=... -DGENERATOR=... -DCXX=... [-DFLAGS=...] -P consumer_test.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: expected\n[${expected}]\nbut got\n[${actual}]")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/prefix")
set(source "${WORK}/source")
set(build "${WORK}/build")
run("${CMAKE_COMMAND}" --install "${LGZ_BUILD}" --prefix "${prefix}")
foreach(file lgzConfig.cmake lgzConfigVersion.cmake)
  if(NOT EXISTS "${prefix}/lib/cmake/lgz/${file}")
    message(FATAL_ERROR "not installed: lib/cmake/lgz/${file}")
  endif()
endforeach()
file(COPY "${CONSUMER}/" DESTINATION "${source}")

run("${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
  "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_INSTALL_PREFIX=${WORK}/installed" "-DCMAKE_CXX_FLAGS=${FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run("${CMAKE_COMMAND}" --build "${build}")
foreach(name FR es)
  if(NOT EXISTS "${build}/lang/${name}.lgz")
    message(FATAL_ERROR "lgz_add_language_files did not write lang/${name}.lgz")
  endif()
endforeach()

# The templates for translators, beside the scrambled files.
file(READ "${build}/lang/strings.pot" template)
if(NOT template MATCHES "\n#: es.txt:2\nmsgctxt \"1\"\nmsgid \"uno\"\nmsgstr \"\"\n$")
  message(FATAL_ERROR "TEMPLATE lang/strings.pot does not hold es.txt's string:\n${template}")
endif()
file(READ "${build}/DE.csv" template HEX)
# location,source,target CR LF 1,Hallo, CR LF
expect_equal("TEMPLATE DE.csv" "${template}" "6c6f636174696f6e2c736f757263652c7461726765740d0a312c48616c6c6f2c0d0a")

# What show_strings prints for a file, in hex: CMake strings cannot spell
# the bytes of a code page.
function(expect_strings file expected_hex)
  execute_process(COMMAND "${build}/show_strings" ${file} ${ARGN} RESULT_VARIABLE status
    OUTPUT_FILE "${WORK}/strings" ERROR_VARIABLE err)
  file(READ "${WORK}/strings" shown HEX)
  expect_equal("show_strings ${file} ${ARGN} (${status} ${err})" "${shown}" "${expected_hex}")
endfunction()

expect_strings("${build}/lang/FR.lgz" "320a4f75692c206e6f6e0a436166e90a")
expect_strings("${build}/lang/es.lgz" "310a756e6f0a")
# Ł ó d ź, converted from UTF-8 to CP1250.
expect_strings("${build}/cp1250/PL.lgz" "310aa3f3649f0a")
expect_strings("${build}/DE.lgz" "310a48616c6c6f0a" 15 -7)

# Nothing changed, nothing scrambled; a changed source's target is again,
# in one call for its sources, and no other target is.
run("${CMAKE_COMMAND}" --build "${build}")
if(out MATCHES "Scrambling")
  message(FATAL_ERROR "an unchanged build scrambled again:\n${out}")
endif()
file(WRITE "${source}/FR.TXT" "1\r\nNon\r\n")
run("${CMAKE_COMMAND}" --build "${build}")
string(REGEX MATCHALL "Scrambling [^\n]*" scrambled "${out}")
expect_equal("what a change of FR.TXT scrambles" "${scrambled}" "Scrambling the language sources of language_files")
expect_strings("${build}/lang/FR.lgz" "310a4e6f6e0a")
expect_strings("${build}/lang/es.lgz" "310a756e6f0a")

run("${CMAKE_COMMAND}" --install "${build}")
foreach(name FR es PL)
  if(NOT EXISTS "${WORK}/installed/share/consumer/${name}.lgz")
    message(FATAL_ERROR "install(FILES ...) of the produced files did not install ${name}.lgz")
  endif()
endforeach()
message(STATUS "the consumer project builds, reads and installs its language files")
