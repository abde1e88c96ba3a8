# lgz_run(COMMAND...): runs a command of a CMake script and stops the script
# with the command line when it fails.
function(lgz_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
endfunction()
