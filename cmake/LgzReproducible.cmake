# Two builds of one tree make the same programs and packages, wherever the
# tree and the build folder lie: the compilers write both folders as "."
# into every object (the debug information, __FILE__), so that no path of
# the build machine is compiled in. The build folder comes last, as the
# more specific when it lies inside the tree; a debugger finds the sources
# when started in the source folder.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()
# MinGW-w64's linker writes the time of the link into the header of every
# Windows program; without it two links of the same objects are the same
# file, and so are the zip and the MSI that hold them.
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(LINKER:--no-insert-timestamp)
endif()
