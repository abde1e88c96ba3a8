# lgz_add_language_files(<target> SOURCES <file>...
#                        [OUTPUT_DIRECTORY <dir>]
#                        [FROM_CODE <encoding> TO_CODE <encoding>]
#                        [KEY <key>] [BIAS <bias>] [SYNC]
#                        [TEMPLATE <file> [REFERENCE <source>]])
#
# Adds the target <target>, built by default, that scrambles each language
# source into OUTPUT_DIRECTORY (default: the current binary folder) under its
# usual name: the source's name less its last three bytes, then "lgz".
# The sources are scrambled in one call of lgz, named in a response file,
# again when any of them, or lgz, changed. FROM_CODE and TO_CODE convert the
# strings from the sources' encoding to the code page of the program that
# reads the files; KEY and BIAS are the settings of another installation.
# Warnings fail the build (--werror). Each file is replaced whole, but, as
# compilers write their outputs, left to the system to write to disk
# (--no-sync); SYNC flushes each to disk before the build goes on.
#
# TEMPLATE also makes the template for translators of the strings of
# REFERENCE (default: the first of SOURCES), every string and no
# translation, in the format that its extension names (.pot, .po, .xlf,
# .xliff, .csv; relative to the current binary folder), again whenever the
# reference changes. FROM_CODE is the reference's code page here too.
#
# The files produced are in the variable <target>_LGZ_FILES and in the
# target's property LGZ_FILES, for install(FILES ...); the template in
# <target>_LGZ_TEMPLATE and the property LGZ_TEMPLATE.
function(lgz_add_language_files target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SYNC" "OUTPUT_DIRECTORY;FROM_CODE;TO_CODE;KEY;BIAS;TEMPLATE;REFERENCE"
    "SOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "lgz_add_language_files: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "lgz_add_language_files(${target}): SOURCES names no language source")
  endif()
  if((DEFINED arg_FROM_CODE) AND NOT (DEFINED arg_TO_CODE) OR (DEFINED arg_TO_CODE) AND NOT (DEFINED arg_FROM_CODE))
    message(FATAL_ERROR "lgz_add_language_files(${target}): FROM_CODE and TO_CODE go together")
  endif()
  # DEFINED, so that a folder named 0, OFF or N counts as given.
  if(NOT DEFINED arg_OUTPUT_DIRECTORY)
    set(arg_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  get_filename_component(output_directory "${arg_OUTPUT_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  file(MAKE_DIRECTORY "${output_directory}")

  set(options -q --werror)
  if(NOT arg_SYNC)
    list(APPEND options --no-sync)
  endif()
  if(DEFINED arg_FROM_CODE)
    list(APPEND options "--from-code=${arg_FROM_CODE}" "--to-code=${arg_TO_CODE}")
  endif()
  if(DEFINED arg_KEY)
    list(APPEND options "--key=${arg_KEY}")
  endif()
  if(DEFINED arg_BIAS)
    list(APPEND options "--bias=${arg_BIAS}")
  endif()

  set(outputs "")
  set(source_paths "")
  set(response "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source_path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(name "${source_path}" NAME)
    string(LENGTH "${name}" length)
    if(length LESS 3)
      message(FATAL_ERROR "lgz_add_language_files(${target}): the name \"${name}\" is too short to have a target")
    endif()
    math(EXPR kept "${length} - 3")
    string(SUBSTRING "${name}" 0 ${kept} stem)
    set(output "${output_directory}/${stem}lgz")
    if(output IN_LIST outputs)
      message(FATAL_ERROR "lgz_add_language_files(${target}): two sources give ${output}")
    endif()
    list(APPEND outputs "${output}")
    list(APPEND source_paths "${source_path}")
    # In quotes, each quote doubled: any name passes, however long the list.
    string(REPLACE "\"" "\"\"" quoted "${source_path}")
    string(APPEND response "\"${quoted}\"\n")
  endforeach()

  # Written only when it changes, so that an unchanged list scrambles nothing.
  set(response_file "${CMAKE_CURRENT_BINARY_DIR}/${target}.lgz-sources")
  file(CONFIGURE OUTPUT "${response_file}" CONTENT "${response}" @ONLY)
  add_custom_command(OUTPUT ${outputs}
    COMMAND lgz::lgz ${options} scramble "--output-dir=${output_directory}" "@${response_file}"
    DEPENDS ${source_paths} "${response_file}" lgz::lgz
    COMMENT "Scrambling the language sources of ${target}"
    VERBATIM)

  set(template "")
  if(DEFINED arg_TEMPLATE)
    if(NOT DEFINED arg_REFERENCE)
      list(GET arg_SOURCES 0 arg_REFERENCE)
    endif()
    get_filename_component(reference "${arg_REFERENCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(template "${arg_TEMPLATE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    get_filename_component(template_directory "${template}" DIRECTORY)
    file(MAKE_DIRECTORY "${template_directory}")
    set(export_options -q)
    if(DEFINED arg_FROM_CODE)
      list(APPEND export_options "--from-code=${arg_FROM_CODE}")
    endif()
    add_custom_command(OUTPUT "${template}"
      COMMAND lgz::lgz ${export_options} export --reference "${reference}" -o "${template}"
      DEPENDS "${reference}" lgz::lgz
      COMMENT "Exporting the template ${arg_TEMPLATE}"
      VERBATIM)
  elseif(DEFINED arg_REFERENCE)
    message(FATAL_ERROR "lgz_add_language_files(${target}): REFERENCE is the reference of a TEMPLATE")
  endif()

  add_custom_target(${target} ALL DEPENDS ${outputs} ${template})
  set_target_properties(${target} PROPERTIES LGZ_FILES "${outputs}" LGZ_TEMPLATE "${template}")
  set(${target}_LGZ_FILES "${outputs}" PARENT_SCOPE)
  set(${target}_LGZ_TEMPLATE "${template}" PARENT_SCOPE)
endfunction()
