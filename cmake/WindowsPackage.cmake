# The Windows release artefact: varnello-<version>-windows-x86_64.zip, built by
# `make windows-package`, with
#   the programs (stripped), and beside them the DLLs they need;
#   README.md, docs/ (*.md and the screenshots the README shows) and LICENSE;
#   THIRD-PARTY-NOTICES.txt: the notice of every library whose code the zip
#   carries (cmake/Notices.cmake), and licenses/ with the licence texts those
#   notices name as /usr/share/common-licenses/<name>.
# A program or DLL added to the zip goes into VARNELLO_WINDOWS_PROGRAMS or
# VARNELLO_WINDOWS_DLLS; the notices follow from what the programs link.
find_program(ZIP_EXECUTABLE zip REQUIRED)
set(VARNELLO_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/varnello-${PROJECT_VERSION}-windows-x86_64.zip)
set(stage ${PROJECT_BINARY_DIR}/windows-package/varnello-${PROJECT_VERSION})

set(VARNELLO_WINDOWS_PROGRAMS varnello-cli)
if(TARGET varnello)
  list(APPEND VARNELLO_WINDOWS_PROGRAMS varnello)
endif()
# DLLs shipped beside the programs (Qt's, for the window), full paths.
set(VARNELLO_WINDOWS_DLLS "" CACHE INTERNAL "")

set(documents ${PROJECT_SOURCE_DIR}/README.md)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  list(APPEND documents ${PROJECT_SOURCE_DIR}/LICENSE)
endif()
file(GLOB user_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)

# The notices, written at configure time from the Debian copyright files of
# the libraries: one text, each notice in full under its name.
set(notices_dir ${PROJECT_BINARY_DIR}/windows-package/notices)
file(REMOVE_RECURSE ${notices_dir})
file(MAKE_DIRECTORY ${notices_dir}/licenses)
varnello_notices_for(notices FOR zip PROGRAMS ${VARNELLO_WINDOWS_PROGRAMS})
string(CONCAT text "The programs in this folder are Varnello (LICENSE) and carry code of the\n"
         "projects below, each under its own licence. Each notice is the copyright\n"
         "file of the Debian package it was built from; a licence text it names as\n"
         "/usr/share/common-licenses/NAME is in licenses\\NAME.\n")
set(common_licenses "")
foreach(name IN LISTS notices)
  varnello_notice_file(${name} file)
  get_property(licence GLOBAL PROPERTY VARNELLO_NOTICE_${name}_LICENSE)
  file(READ ${file} notice)
  string(APPEND text "\n\n==== ${name} (${licence}) ====\n\n${notice}")
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" named "${notice}")
  list(APPEND common_licenses ${named})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endforeach()
# Windows programs read CR LF best.
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${notices_dir}/THIRD-PARTY-NOTICES.txt "${text}")
list(REMOVE_DUPLICATES common_licenses)
foreach(licence IN LISTS common_licenses)
  if(EXISTS ${licence})
    file(COPY ${licence} DESTINATION ${notices_dir}/licenses)
  endif()
endforeach()

set(program_files "")
set(staged_programs "")
foreach(program IN LISTS VARNELLO_WINDOWS_PROGRAMS)
  list(APPEND program_files $<TARGET_FILE:${program}>)
  list(APPEND staged_programs ${stage}/$<TARGET_FILE_NAME:${program}>)
endforeach()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/windows-package)
add_custom_command(
  OUTPUT ${VARNELLO_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${VARNELLO_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/docs
  COMMAND ${CMAKE_COMMAND} -E copy ${program_files} ${VARNELLO_WINDOWS_DLLS} ${documents} ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${user_docs} ${stage}/docs
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/screenshots ${stage}/docs/screenshots
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${notices_dir} ${stage}
  # The release carries no debugging information (the build keeps it).
  COMMAND ${CMAKE_STRIP} ${staged_programs}
  COMMAND ${ZIP_EXECUTABLE} -q -r -X ${VARNELLO_WINDOWS_ZIP} varnello-${PROJECT_VERSION}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/windows-package
  DEPENDS ${VARNELLO_WINDOWS_PROGRAMS} ${documents} ${user_docs} ${notices_dir}/THIRD-PARTY-NOTICES.txt
  COMMENT "Packing ${VARNELLO_WINDOWS_ZIP}"
  VERBATIM)
add_custom_target(windows-package DEPENDS ${VARNELLO_WINDOWS_ZIP})
unset(stage)
unset(documents)
unset(user_docs)
unset(notices_dir)
