# The Windows release artefact: varnello-<version>-windows-x86_64.zip with
# varnello-cli.exe (stripped), the README, the licence and the notices of
# the libraries linked in (TagLib, ICU), built by `make windows-package`.
find_program(ZIP_EXECUTABLE zip REQUIRED)
set(VARNELLO_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/varnello-${PROJECT_VERSION}-windows-x86_64.zip)
set(stage ${PROJECT_BINARY_DIR}/windows-package/varnello-${PROJECT_VERSION})
set(documents ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  list(APPEND documents ${PROJECT_SOURCE_DIR}/LICENSE)
endif()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/windows-package)
add_custom_command(
  OUTPUT ${VARNELLO_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${VARNELLO_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:varnello-cli> ${documents} ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${VARNELLO_TAGLIB_PREFIX}/share/licenses/taglib/COPYING.MPL
          ${stage}/TagLib-COPYING.MPL
  COMMAND ${CMAKE_COMMAND} -E copy ${VARNELLO_TAGLIB_PREFIX}/share/licenses/taglib/COPYING.LGPL
          ${stage}/TagLib-COPYING.LGPL
  COMMAND ${CMAKE_COMMAND} -E copy ${VARNELLO_ICU_PREFIX}/share/licenses/icu/LICENSE ${stage}/ICU-LICENSE
  # The release carries no debugging information (the build keeps it).
  COMMAND ${CMAKE_STRIP} ${stage}/varnello-cli.exe
  COMMAND ${ZIP_EXECUTABLE} -q -r -X ${VARNELLO_WINDOWS_ZIP} varnello-${PROJECT_VERSION}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/windows-package
  DEPENDS varnello-cli ${documents}
  COMMENT "Packing ${VARNELLO_WINDOWS_ZIP}"
  VERBATIM)
add_custom_target(windows-package DEPENDS ${VARNELLO_WINDOWS_ZIP})
unset(stage)
unset(documents)
