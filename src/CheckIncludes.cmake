# cmake -DFOLDER=<layer folder> -DSTAMP=<file> -P CheckIncludes.cmake
#
# Fails when a source or header of the layer includes a file by a path with ".." in it
# ("../core/period.h"): such an include is found beside the including file, past the layer's
# own include folder, so it would reach a layer that the layer does not link. A header of
# another layer is included as "<layer>/name.h", through the include folders, or not at all.
file(GLOB files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
set(found "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
      set(included "${CMAKE_MATCH_1}")
      if(included MATCHES "(^|/)\\.\\.(/|$)")
        string(APPEND found "\n  ${file}: #include \"${included}\"")
      endif()
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Include a header as \"<layer>/name.h\", never by a relative "
                      "path:${found}")
endif()
file(TOUCH "${STAMP}")
