# Configures the project again and again in one scratch folder, each time
# under other settings, and checks whom the packages name as maintainer,
# where `lgz --help` sends bug reports and which home page they give: what
# is set explicitly wins, DEBFULLNAME and DEBEMAIL come next, else the
# project's own address; git's identity and remote never count, and no value
# worked out in one configure sticks to the next.
#   cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -DCXX=... -P maintainer_test.cmake
cmake_minimum_required(VERSION 3.25)

set(project_maintainer "lgz maintainers <maintainers@lgz.example.org>")
# Whoever builds, as git would name them, and a fork's address.
set(git_identity
  GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_COUNT=3
  GIT_CONFIG_KEY_0=user.name "GIT_CONFIG_VALUE_0=Builder Person"
  GIT_CONFIG_KEY_1=user.email GIT_CONFIG_VALUE_1=builder@home.example.net
  GIT_CONFIG_KEY_2=remote.origin.url GIT_CONFIG_VALUE_2=https://fork.example.net/builder/lgz)

# Each row: its name, the environment, the -D arguments, then the expected
# maintainer and home page ("-" for none), in the order they run.
set(rows
  "Debian's variables name the maintainer"
  "DEBFULLNAME=Ann Example|DEBEMAIL=ann@example.com" "" "Ann Example <ann@example.com>" "-"
  "without them the project's address, not the one of the configure before"
  "" "" "${project_maintainer}" "-"
  "an explicit maintainer wins over Debian's variables"
  "DEBFULLNAME=Ann Example|DEBEMAIL=ann@example.com" "-DLGZ_PACKAGE_MAINTAINER=Bo Example <bo@example.net>"
  "Bo Example <bo@example.net>" "-"
  "the explicit maintainer stays for the configures after"
  "" "" "Bo Example <bo@example.net>" "-"
  "an emptied setting gives the project's address again"
  "" "-DLGZ_PACKAGE_MAINTAINER=" "${project_maintainer}" "-"
  "an address without a name is not enough"
  "DEBEMAIL=ann@example.com" "" "${project_maintainer}" "-"
  "a home page set explicitly"
  "" "-DLGZ_HOME_PAGE=https://lgz.example.org/" "${project_maintainer}" "https://lgz.example.org/")

function(read_or_fail variable file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the configure wrote no ${file}")
  endif()
  file(READ "${file}" text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The command that compiles the help text, as the build runs it.
function(help_command variable commands_file)
  read_or_fail(commands "${commands_file}")
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON file GET "${commands}" ${index} file)
    if(file MATCHES "/cli/command_line\\.cc$")
      string(JSON command GET "${commands}" ${index} command)
      set(${variable} "${command}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${commands_file} compiles no cli/command_line.cc")
endfunction()

function(expect_in what text expected)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: [${expected}] not found in\n${text}")
  endif()
endfunction()

function(expect_not_in what text unexpected)
  string(FIND "${text}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${what}: [${unexpected}] found in\n${text}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(build "${WORK}/build")
list(LENGTH rows count)
math(EXPR last "${count} - 1")
foreach(first RANGE 0 ${last} 5)
  math(EXPR environment_at "${first} + 1")
  math(EXPR arguments_at "${first} + 2")
  math(EXPR maintainer_at "${first} + 3")
  math(EXPR home_at "${first} + 4")
  list(GET rows ${first} name)
  list(GET rows ${environment_at} environment)
  list(GET rows ${arguments_at} arguments)
  list(GET rows ${maintainer_at} maintainer)
  list(GET rows ${home_at} home)
  string(REPLACE "|" ";" environment "${environment}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=DEBFULLNAME --unset=DEBEMAIL --unset=SOURCE_DATE_EPOCH
      ${git_identity} ${environment}
      "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${build}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
      -DLGZ_BUILD_TESTS=OFF -DLGZ_BUILD_WINDOW=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${arguments}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the configure failed (${status})\n${out}\n${err}")
  endif()
  read_or_fail(cpack "${build}/CPackConfig.cmake")
  read_or_fail(copyright "${build}/packaging/copyright")
  read_or_fail(changelog "${build}/packaging/changelog")
  help_command(commands "${build}/compile_commands.json")
  expect_in("${name}, the packages' Maintainer" "${cpack}" "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"${maintainer}\")")
  expect_in("${name}, the copyright's Upstream-Contact" "${copyright}" "Upstream-Contact: ${maintainer}\n")
  expect_in("${name}, the changelog's signature" "${changelog}" " -- ${maintainer}  ")
  string(REGEX MATCH "<(.*)>" address "${maintainer}")
  expect_in("${name}, the address for bug reports" "${commands}" "LGZ_BUG_REPORT=\\\"${CMAKE_MATCH_1}\\\"")
  if(home STREQUAL "-")
    expect_not_in("${name}, the copyright's Source" "${copyright}" "Source:")
    expect_in("${name}, the home page in --help" "${commands}" "LGZ_HOME_PAGE=\\\"\\\"")
  else()
    expect_in("${name}, the copyright's Source" "${copyright}" "Source: ${home}\n")
    expect_in("${name}, the packages' Homepage" "${cpack}" "set(CPACK_PACKAGE_HOMEPAGE_URL \"${home}\")")
    expect_in("${name}, the home page in --help" "${commands}" "LGZ_HOME_PAGE=\\\"${home}\\\"")
  endif()
  foreach(text IN ITEMS "${cpack}" "${copyright}" "${changelog}" "${commands}")
    foreach(builder IN ITEMS "Builder Person" "builder@home.example.net" "fork.example.net")
      expect_not_in("${name}, what git knows of the builder" "${text}" "${builder}")
    endforeach()
  endforeach()
  message(STATUS "${name}: ${maintainer}")
endforeach()
