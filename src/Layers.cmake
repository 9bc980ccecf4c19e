# quillmere_layer(<target> <folder> <sources>...)
#
# Makes the static library of one layer of src/. Its sources include the layer's headers
# as "<folder>/name.h" through an include folder of its own that holds nothing but a link to
# src/<folder>; the layers it links bring theirs. So a layer sees the headers of the layers
# below it and never those above it, and including one of them fails to build. An include by
# a relative path ("../core/period.h"), which the compiler finds beside the including file
# whatever the include folders, fails the build as well (CheckIncludes.cmake).
#
# Where the file system can't make the link (Windows without the right to make symbolic
# links), the layer falls back to src/ itself, which builds the same but enforces nothing.
function(quillmere_layer target folder)
  add_library(${target} STATIC ${ARGN})
  target_link_libraries(${target} PRIVATE quillmere_warnings)
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC RESULT failed)
  if(failed)
    message(STATUS "Layer ${folder}: no link (${failed}), so its boundaries are not checked")
    set(root ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_include_directories(${target} PUBLIC ${root})

  set(check ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckIncludes.cmake)
  set(stamp ${PROJECT_BINARY_DIR}/layers/${folder}.includes)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
                                    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_CURRENT_SOURCE_DIR}/${folder} -DSTAMP=${stamp}
            -P ${check}
    DEPENDS ${check} ${files}
    COMMENT "Checking the includes of layer ${folder}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
