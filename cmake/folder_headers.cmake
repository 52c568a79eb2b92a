# The layers of the program, enforced by the compiler: a target sees the
# headers of a folder ("storage/profile_file.h") only when it links a library
# of that folder. Each folder's headers are reachable through a folder of
# their own in the build tree, holding nothing but a link to the folder, and
# only that folder's libraries export it. A lower layer that includes a
# higher layer's header, or one of a folder it does not link, does not
# compile.

# The include folder through which `folder`'s headers are seen, in `out`.
function(morvane_folder_include_dir folder out)
  set(root "${PROJECT_BINARY_DIR}/include/${folder}")
  if(NOT IS_SYMLINK "${root}/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# `target` belongs to `folder`: it sees the folder's headers, and so does
# whatever links it.
function(morvane_folder_headers target folder)
  morvane_folder_include_dir(${folder} root)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
