# Installs the build into a staging folder as the package does (prefix /usr) and checks what
# lands there: nothing but the program, its assets beside it, the command's link, the menu
# entries and the icon; the program started through the link finds its assets; the entries
# are valid. Run by CTest with
#   -DBUILD_DIR=<build folder> -DWORK_DIR=<scratch folder> -DASSETS_DIR=<source assests>
#   -DDESKTOP_FILE_VALIDATE=<desktop-file-validate>
file(REMOVE_RECURSE ${WORK_DIR})
set(stage ${WORK_DIR}/stage)

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
endfunction()

run_or_fail("Installing"
  ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr)

file(GLOB assets RELATIVE ${ASSETS_DIR} ${ASSETS_DIR}/*)
set(expected
  usr/bin/quillmere
  usr/lib/quillmere/quillmere
  usr/share/applications/quillmere-terminal.desktop
  usr/share/applications/quillmere.desktop
  usr/share/icons/hicolor/256x256/apps/quillmere.png)
foreach(asset IN LISTS assets)
  list(APPEND expected usr/lib/quillmere/assests/${asset})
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

foreach(entry quillmere.desktop quillmere-terminal.desktop)
  run_or_fail("desktop-file-validate ${entry}"
    ${DESKTOP_FILE_VALIDATE} ${stage}/usr/share/applications/${entry})
endforeach()
