# Runs the configure-time check of the settings on LGZ_SCRAMBLE_KEY and
# LGZ_LENGTH_BIAS given with -D, in script mode, and prints what it accepted.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/LgzSettings.cmake")
lgz_check_settings()
message(STATUS "accepted key ${LGZ_SCRAMBLE_KEY_DECIMAL} bias ${LGZ_LENGTH_BIAS}")
