# Checks that the reader library carries the format alone: no symbol of
# threads, extended attributes, code-page conversion or signals, which
# would come with the platform's objects and which every program that
# links the reader would then link too.
#   cmake -DNM=... -DLIBRARY=... -P reader_symbols_test.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${NM}" -C "${LIBRARY}" RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -C ${LIBRARY} failed (${status}): ${err}")
endif()
# Else a library emptied by mistake, or an nm that lists nothing, would pass.
if(NOT symbols MATCHES "T lgz::ReadLanguageFile\\(")
  message(FATAL_ERROR "${LIBRARY} does not define lgz::ReadLanguageFile:\n${symbols}")
endif()
# Matched in the whole text: nm's lines hold brackets, which CMake's lists
# do not take as they are.
string(REGEX MATCHALL "[^\n]*(pthread|std::j?thread|Thread|xattr|iconv|[sS]ignal|sigaction)[^\n]*" found "${symbols}")
if(found)
  string(REPLACE ";" "\n  " found "${found}")
  message(FATAL_ERROR "${LIBRARY} carries what only the platform should:\n  ${found}")
endif()
message(STATUS "${LIBRARY} carries no thread, extended attribute, code page or signal")
