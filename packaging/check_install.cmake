# Installs the build into a staging folder as the package does (prefix /usr) and checks what
# lands there: nothing but the program, its assets beside it, the command's link, the menu
# entries, the icon at each size of the icon file, the AppStream file, the copyright notice,
# the changelog and the manual page; the program started through the link finds its assets; the menu
# entries and the AppStream file are valid. Run by CTest with
#   -DBUILD_DIR=<build folder> -DWORK_DIR=<scratch folder> -DASSETS_DIR=<source assests>
#   -DMETAINFO=<the AppStream file's name> -DDESKTOP_FILE_VALIDATE=<desktop-file-validate>
#   -DAPPSTREAMCLI=<appstreamcli>
file(REMOVE_RECURSE ${WORK_DIR})
set(stage ${WORK_DIR}/stage)

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
endfunction()

# Every install rule is in CMake's default component, "Unspecified". Named, it makes CMake
# list what it installed in install_manifest_Unspecified.txt, leaving install_manifest.txt
# alone: that one lists what `sudo cmake --install` put on the system, is root's after it,
# and is what removes it again.
run_or_fail("Installing"
  ${CMAKE_COMMAND} -E env DESTDIR=${stage}
  ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr --component Unspecified)

# The number at `offset` in the file's bytes `hex`, of `size` bytes, in the byte order of
# `order` (LITTLE or BIG).
function(read_number hex offset size order out)
  set(number 0)
  foreach(i RANGE 1 ${size})
    if(order STREQUAL LITTLE)
      math(EXPR at "(${offset} + ${size} - ${i}) * 2")
    else()
      math(EXPR at "(${offset} + ${i} - 1) * 2")
    endif()
    string(SUBSTRING ${hex} ${at} 2 byte)
    math(EXPR number "${number} * 256 + 0x${byte}")
  endforeach()
  set(${out} ${number} PARENT_SCOPE)
endfunction()

# The sizes of the icon file's images, from its directory: a count of entries at byte 4, then
# 16 bytes an entry from byte 6, each starting with its width and height (0 for 256).
file(READ ${ASSETS_DIR}/quillmere.ico icon HEX)
read_number(${icon} 4 2 LITTLE icon_count)
set(icon_sizes)
math(EXPR last "${icon_count} - 1")
foreach(i RANGE ${last})
  math(EXPR entry "6 + 16 * ${i}")
  math(EXPR entry_height "${entry} + 1")
  read_number(${icon} ${entry} 1 LITTLE width)
  read_number(${icon} ${entry_height} 1 LITTLE height)
  if(width EQUAL 0)
    set(width 256)
  endif()
  if(height EQUAL 0)
    set(height 256)
  endif()
  list(APPEND icon_sizes ${width}x${height})
endforeach()

file(GLOB assets RELATIVE ${ASSETS_DIR} ${ASSETS_DIR}/*)
set(expected
  usr/bin/quillmere
  usr/lib/quillmere/quillmere
  usr/share/applications/quillmere-terminal.desktop
  usr/share/applications/quillmere.desktop
  usr/share/doc/quillmere/changelog.gz
  usr/share/doc/quillmere/copyright
  usr/share/man/man1/quillmere.1.gz
  usr/share/metainfo/${METAINFO})
foreach(asset IN LISTS assets)
  list(APPEND expected usr/lib/quillmere/assests/${asset})
endforeach()
foreach(size IN LISTS icon_sizes)
  list(APPEND expected usr/share/icons/hicolor/${size}/apps/quillmere.png)
endforeach()
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " installed_lines "${installed}")
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  message(FATAL_ERROR "Installed:\n  ${installed_lines}\nexpected:\n  ${expected_lines}")
endif()

file(READ_SYMLINK ${stage}/usr/bin/quillmere link)
if(NOT link STREQUAL "../lib/quillmere/quillmere")
  message(FATAL_ERROR "usr/bin/quillmere links to '${link}', not to ../lib/quillmere/quillmere")
endif()

# The self-test fails when the program does not find its assets; it leaves its data folder
# in the temporary folder, here the scratch folder.
set(verdict ${WORK_DIR}/verdict.txt)
run_or_fail("The self-test of the installed program"
  ${CMAKE_COMMAND} -E env TMPDIR=${WORK_DIR} QT_QPA_PLATFORM=offscreen
  ${stage}/usr/bin/quillmere --selftest ${verdict})
file(READ ${verdict} verdict_text)
if(NOT verdict_text MATCHES "^OK compiled=True")
  message(FATAL_ERROR "The installed program's self-test says: ${verdict_text}")
endif()

# Each icon is a PNG image (its signature, then the header's width and height from byte 16)
# of the size its folder says.
foreach(size IN LISTS icon_sizes)
  set(image ${stage}/usr/share/icons/hicolor/${size}/apps/quillmere.png)
  file(READ ${image} png HEX LIMIT 24)
  read_number(${png} 16 4 BIG width)
  read_number(${png} 20 4 BIG height)
  if(NOT png MATCHES "^89504e470d0a1a0a" OR NOT "${width}x${height}" STREQUAL size)
    message(FATAL_ERROR "${image} is not a PNG image of ${size} pixels")
  endif()
endforeach()

foreach(entry quillmere.desktop quillmere-terminal.desktop)
  run_or_fail("desktop-file-validate ${entry}"
    ${DESKTOP_FILE_VALIDATE} ${stage}/usr/share/applications/${entry})
endforeach()
# The AppStream file, with the menu entry and the icon it names, as a software centre reads them.
run_or_fail("appstreamcli validate-tree" ${APPSTREAMCLI} validate-tree --no-net ${stage})
