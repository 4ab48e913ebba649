# Each library's headers are found through an include root of its own: a
# folder in the build tree that holds one link, named after the library's
# source folder. "magazine/magazine.h" is found by zpmagazine and by whatever
# links it; a header of a layer above is not on the path at all, so a
# wrong-way include fails to compile.
function(zp_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  # Made afresh, in case the build folder was configured from another tree.
  file(REMOVE ${root}/${folder})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
