# lgz_public_headers(TARGET HEADER...)
#
# Makes HEADERs, files of the calling folder, the ones that users of TARGET
# may include, under the same "folder/name.h" spelling that the sources use.
# Each is linked into an include folder of TARGET's own in the build tree,
# and only that folder is public; the target itself compiles against the
# source tree. A user that includes any other header of the folder gets
# "No such file", and so does a public header that includes a private one.
function(lgz_public_headers target)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(include_dir "${PROJECT_BINARY_DIR}/include/${target}")
  # Anew at each configure, so that a header taken off the list is gone too.
  file(REMOVE_RECURSE "${include_dir}")
  file(MAKE_DIRECTORY "${include_dir}/${folder}")
  foreach(header IN LISTS ARGN)
    get_filename_component(header_folder "${include_dir}/${folder}/${header}" DIRECTORY)
    file(MAKE_DIRECTORY "${header_folder}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${header}" "${include_dir}/${folder}/${header}" SYMBOLIC)
  endforeach()
  target_include_directories(${target}
    PRIVATE "${PROJECT_SOURCE_DIR}"
    PUBLIC "$<BUILD_INTERFACE:${include_dir}>")
endfunction()
