# lgz_windows_resources(TARGET <target> DESCRIPTION <text> ICON <file.ico> [WINDOW])
#
# Gives the Windows program <target> what Explorer and the loader read from
# it: an application manifest, a version resource with the project's name,
# version and copyright and the DESCRIPTION, and the icon ICON. Only what
# the tree holds goes in, never the builder's name, machine, folders or
# time, so that two builds make the same program. The manifest runs the
# program as its invoker, on Windows 10 and 11, with paths beyond MAX_PATH;
# WINDOW, for a program with a window, adds the common controls 6 and
# per-monitor DPI awareness, which a console program has no use for. No
# UTF-8 code page: lgz calls the W functions throughout. Set the target's
# OUTPUT_NAME first, as the version resource names the program's file.
#
# LGZ_WINDOWS_ICON is the program's icon made from window/icons: the 16 and
# 32 pixel drawings of the window as they are, the larger sizes rendered from
# the scalable drawing. It is made when the build is configured (ImageMagick
# and librsvg, scripts/install-deps.sh --windows), so that it is a plain
# file for every program to take and never drifts from the drawings.
enable_language(RC)

function(lgz_windows_resources)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WINDOW" "TARGET;DESCRIPTION;ICON" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_TARGET OR NOT arg_DESCRIPTION OR NOT arg_ICON)
    message(FATAL_ERROR "lgz_windows_resources(TARGET <target> DESCRIPTION <text> ICON <file.ico> [WINDOW])")
  endif()
  get_target_property(LGZ_INTERNAL_NAME ${arg_TARGET} OUTPUT_NAME)
  if(NOT LGZ_INTERNAL_NAME)
    set(LGZ_INTERNAL_NAME "${arg_TARGET}")
  endif()
  set(LGZ_FILE_NAME "${LGZ_INTERNAL_NAME}${CMAKE_EXECUTABLE_SUFFIX}")
  set(LGZ_ASSEMBLY_NAME "lgz.${LGZ_INTERNAL_NAME}")
  set(LGZ_ICON "${arg_ICON}")
  # The resource compiler's strings double their quotes.
  string(REPLACE "\"" "\"\"" LGZ_DESCRIPTION "${arg_DESCRIPTION}")
  # The manifest writes the four parts of a version with dots, the version
  # resource with commas.
  set(LGZ_MANIFEST_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  string(REPLACE "." "," LGZ_VERSION_NUMBERS "${LGZ_MANIFEST_VERSION}")
  set(LGZ_MANIFEST_DEPENDENCY "")
  set(LGZ_MANIFEST_WINDOW_SETTINGS "")
  if(arg_WINDOW)
    set(parts "${PROJECT_SOURCE_DIR}/cmake/windows")
    file(READ "${parts}/window-dependency.xml" LGZ_MANIFEST_DEPENDENCY)
    file(READ "${parts}/window-settings.xml" LGZ_MANIFEST_WINDOW_SETTINGS)
    # Read rather than configured, so named here: a change to them
    # configures the build again all the same.
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
      "${parts}/window-dependency.xml" "${parts}/window-settings.xml")
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}_resources")
  set(LGZ_MANIFEST "${folder}/${LGZ_FILE_NAME}.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in" "${LGZ_MANIFEST}" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/resources.rc.in" "${folder}/resources.rc" @ONLY)
  set_source_files_properties("${folder}/resources.rc" PROPERTIES OBJECT_DEPENDS "${LGZ_MANIFEST};${arg_ICON}")
  target_sources(${arg_TARGET} PRIVATE "${folder}/resources.rc")
endfunction()

find_program(LGZ_CONVERT convert DOC "ImageMagick's convert, which makes the Windows icon")
find_program(LGZ_RSVG_CONVERT rsvg-convert DOC "librsvg's rsvg-convert, which renders the Windows icon's larger sizes")
if(NOT LGZ_CONVERT OR NOT LGZ_RSVG_CONVERT)
  message(FATAL_ERROR "The Windows icon needs ImageMagick's convert and librsvg's rsvg-convert: "
    "scripts/install-deps.sh --windows")
endif()
set(icons "${PROJECT_SOURCE_DIR}/window/icons")
set(LGZ_WINDOWS_ICON "${PROJECT_BINARY_DIR}/windows/lgz.ico")
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/windows")
set(sizes "")
foreach(size 48 256)
  set(png "${PROJECT_BINARY_DIR}/windows/key_${size}.png")
  execute_process(COMMAND "${LGZ_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${icons}/encrypt-language-files.svg"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "rsvg-convert cannot render ${icons}/encrypt-language-files.svg at ${size} pixels")
  endif()
  list(APPEND sizes "${png}")
endforeach()
execute_process(COMMAND "${LGZ_CONVERT}" "${icons}/key_16.xpm" "${icons}/key_32.xpm" ${sizes} "${LGZ_WINDOWS_ICON}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "convert cannot make ${LGZ_WINDOWS_ICON} from ${icons}")
endif()
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${icons}/key_16.xpm" "${icons}/key_32.xpm" "${icons}/encrypt-language-files.svg")
