# quillmere_layer(<target> <folder> <sources>...)
#
# Makes the static library of one layer of src/. Its sources include the layer's headers
# as "<folder>/name.h" through an include folder of its own that holds nothing but a link to
# src/<folder>; the layers it links bring theirs. So a layer sees the headers of the layers
# below it and never those above it, and including one of them fails to build.
#
# Where the file system can't make the link (Windows without the right to make symbolic
# links), the layer falls back to src/ itself, which builds the same but enforces nothing.
function(quillmere_layer target folder)
  add_library(${target} STATIC ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC RESULT failed)
  if(failed)
    message(STATUS "Layer ${folder}: no link (${failed}), so its boundaries are not checked")
    set(root ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
