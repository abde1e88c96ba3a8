# The Windows installer beside the zip: `cmake --build --preset windows
# --target msi` writes build/windows/lgz-VERSION-windows-x86_64.msi, made by
# wixl (msitools) from packaging/lgz.wxs.in. It installs the programs, the
# README and the licence per machine into Program Files\lgz, and the
# window's Start-menu shortcut when the window is built.
find_program(LGZ_WIXL wixl DOC "msitools' wixl, which makes the MSI")
find_program(LGZ_MSIBUILD msibuild DOC "msitools' msibuild, which sets the MSI's package code")
find_program(LGZ_FAKETIME faketime DOC "faketime, which gives wixl the packages' date as the time")
if(NOT LGZ_WIXL OR NOT LGZ_MSIBUILD OR NOT LGZ_FAKETIME)
  message(STATUS "No target msi: it needs wixl and msibuild (msitools) and faketime, "
    "as scripts/install-deps.sh --windows installs them")
  return()
endif()

# Windows Installer knows lgz by its upgrade code in every version to come:
# never change it. The product code is new in every version, so that a new
# version replaces the old (a major upgrade), and the components keep theirs
# for as long as they keep their names: both are made from the upgrade code.
set(LGZ_MSI_UPGRADE_CODE "57B0336C-267C-4F23-BFEA-BA9DE35D2640")
string(UUID LGZ_MSI_PRODUCT_CODE NAMESPACE "${LGZ_MSI_UPGRADE_CODE}" NAME "product ${PROJECT_VERSION}" TYPE SHA1 UPPER)
foreach(component lgz readme licence window)
  string(UUID LGZ_MSI_${component}_GUID NAMESPACE "${LGZ_MSI_UPGRADE_CODE}" NAME "component ${component}" TYPE SHA1
    UPPER)
endforeach()

set(LGZ_MSI_SUBJECT "${PROJECT_DESCRIPTION}")
set(LGZ_MSI_MANUFACTURER "${CPACK_PACKAGE_VENDOR}")
set(files lgz.exe README.md LICENSE)
set(LGZ_MSI_WINDOW no)
if(TARGET encrypt_language_files_win32)
  set(LGZ_MSI_WINDOW yes)
  list(APPEND files encrypt-language-files.exe)
endif()
set(work "${PROJECT_BINARY_DIR}/msi")
# Named as the zip; CPACK_PACKAGE_FILE_NAME is the source package's by now.
set(msi "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}.msi")
configure_file(packaging/lgz.wxs.in "${work}/lgz.wxs" @ONLY)
add_custom_target(msi
  COMMAND "${CMAKE_COMMAND}" "-DBUILD=${PROJECT_BINARY_DIR}" "-DWORK=${work}" "-DFILES=${files}"
    "-DICON=${LGZ_WINDOWS_ICON}" "-DOUTPUT=${PROJECT_BINARY_DIR}/${msi}"
    "-DEPOCH=${CPACK_LGZ_CHANGELOG_EPOCH}" "-DUPGRADE_CODE=${LGZ_MSI_UPGRADE_CODE}"
    "-DSUBJECT=${LGZ_MSI_SUBJECT}" "-DMANUFACTURER=${LGZ_MSI_MANUFACTURER}"
    "-DWIXL=${LGZ_WIXL}" "-DMSIBUILD=${LGZ_MSIBUILD}" "-DFAKETIME=${LGZ_FAKETIME}"
    -P "${PROJECT_SOURCE_DIR}/cmake/MakeMsi.cmake"
  COMMENT "Making ${msi}"
  VERBATIM)
add_dependencies(msi lgz)
if(LGZ_MSI_WINDOW)
  add_dependencies(msi encrypt_language_files_win32)
endif()
