# Two builds of one tree make the same programs and packages, wherever the
# tree and the build folder lie: the compilers write both folders as "."
# into every object (the debug information, __FILE__), so that no path of
# the build machine is compiled in. The build folder comes last, as the
# more specific when it lies inside the tree; a debugger finds the sources
# when started in the source folder.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()
