# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE),
# before the install that strips the programs: every timestamp in the
# packages, which CPack and strip take from SOURCE_DATE_EPOCH, is the
# changelog's date unless the environment sets another.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_LGZ_CHANGELOG_EPOCH}")
endif()
