# The Windows release artefact: varnello-<version>-windows-x86_64.zip, built by
# `make windows-package`. It holds varnello-cli.exe and, when the window
# program is built, varnello.exe with every DLL and plugin it loads that
# Windows itself does not have: Qt's, the mingw-w64 runtime's (Qt's DLLs use
# it; the two programs have it linked in), the translations of the window
# and of Qt's dialogs (translations\), and the notices that go with them,
# beside the README, docs\ (the JSON lines, the figures, the screenshots) and
# the licence. The list is written down here, not found by a deployment tool;
# a test unpacks the zip into an empty directory, starts both programs from
# there and checks every DLL import against it.
#
# notices\ holds the notice of everything the zip carries that is not ours:
# Qt's and the compiler runtime's below; in notices\<name>\copyright that of
# every library the programs link (cmake/Notices.cmake: TagLib, ICU, CLI11,
# xxHash), with the licence texts those name as /usr/share/common-licenses/<text>
# in notices\common-licenses; beside them TagLib's and ICU's licence texts from
# their builds, and THIRD-PARTY-NOTICES.md.
find_program(ZIP_EXECUTABLE zip REQUIRED)
set(VARNELLO_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/varnello-${PROJECT_VERSION}-windows-x86_64.zip)
set(VARNELLO_WINDOWS_STAGE ${PROJECT_BINARY_DIR}/windows-package/varnello-${PROJECT_VERSION})
set(stage ${VARNELLO_WINDOWS_STAGE})
set(documents ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  list(APPEND documents ${PROJECT_SOURCE_DIR}/LICENSE)
endif()
file(GLOB user_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)

# The linked libraries' notices, copied at configure time from the Debian
# copyright files they come from.
set(library_notices ${PROJECT_BINARY_DIR}/windows-package/library-notices)
file(REMOVE_RECURSE ${library_notices})
file(MAKE_DIRECTORY ${library_notices})
set(notice_programs varnello-cli)
if(TARGET varnello)
  list(APPEND notice_programs varnello)
endif()
varnello_notices_for(notices FOR zip PROGRAMS ${notice_programs})
set(common_licenses "")
foreach(name IN LISTS notices)
  varnello_notice_file(${name} file)
  file(READ ${file} notice)
  # Windows programs read CR LF best.
  string(REPLACE "\r\n" "\n" notice "${notice}")
  string(REPLACE "\n" "\r\n" notice "${notice}")
  file(WRITE ${library_notices}/${name}/copyright "${notice}")
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" named "${notice}")
  list(APPEND common_licenses ${named})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endforeach()
list(REMOVE_DUPLICATES common_licenses)
foreach(licence IN LISTS common_licenses)
  if(EXISTS ${licence})
    file(COPY ${licence} DESTINATION ${library_notices}/common-licenses)
  endif()
endforeach()

set(programs $<TARGET_FILE:varnello-cli>)
set(program_targets varnello-cli)
set(copy_window)
if(TARGET varnello)
  # Qt's targets, found in src/ui's scope, are found again in this one.
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
  include(${PROJECT_SOURCE_DIR}/cmake/WindowsRuntime.cmake)
  list(APPEND programs $<TARGET_FILE:varnello>)
  list(APPEND program_targets varnello)

  # Qt's notice: the licence it is used under (LGPL 3, which builds on the
  # GPL 3), where its source and build come from, and Debian's account of
  # every copyright in it, bundled libraries included. The runtime's own.
  get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
  set(qt_licenses ${qt_prefix}/licenses)
  foreach(file licenses/LGPL-3.0-only.txt licenses/GPL-3.0-only.txt licenses/debian-copyright debian-source-version)
    if(NOT EXISTS ${qt_prefix}/${file})
      message(FATAL_ERROR "${qt_prefix}/${file} is missing: a Qt built by scripts/mingw-qt.sh keeps it")
    endif()
  endforeach()
  file(STRINGS ${qt_prefix}/debian-source-version VARNELLO_QT_DEBIAN_VERSION LIMIT_COUNT 1)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/QtNotice.txt.in ${PROJECT_BINARY_DIR}/windows-package/Qt-NOTICE.txt @ONLY)
  set(qt_notices ${PROJECT_BINARY_DIR}/windows-package/Qt-NOTICE.txt ${qt_licenses}/LGPL-3.0-only.txt
                 ${qt_licenses}/GPL-3.0-only.txt)

  set(copy_window
    COMMAND ${CMAKE_COMMAND} -E copy ${VARNELLO_WINDOWS_QT_LIBRARIES} ${VARNELLO_WINDOWS_RUNTIME_LIBRARIES} ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/platforms ${stage}/notices/Qt
    COMMAND ${CMAKE_COMMAND} -E copy ${VARNELLO_WINDOWS_QT_PLATFORMS} ${stage}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy ${qt_notices} ${stage}/notices/Qt
    COMMAND ${CMAKE_COMMAND} -E copy ${qt_licenses}/debian-copyright ${stage}/notices/Qt/copyright
    # The window's translations and Qt's for its dialogs (cmake/Translations.cmake).
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_BINARY_DIR}/src/ui/translations ${stage}/translations)
endif()

file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/windows-package)
add_custom_command(
  OUTPUT ${VARNELLO_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${VARNELLO_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${programs} ${documents} ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/docs ${stage}/notices/mingw-w64-runtime
  COMMAND ${CMAKE_COMMAND} -E copy ${user_docs} ${stage}/docs
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/screenshots ${stage}/docs/screenshots
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${library_notices} ${stage}/notices
  # winpthreads and the mingw-w64 runtime are linked into both programs, and
  # their DLLs come with Qt's.
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/gcc-mingw-w64-base/copyright
          ${stage}/notices/mingw-w64-runtime/gcc-copyright
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/mingw-w64-common/copyright
          ${stage}/notices/mingw-w64-runtime/mingw-w64-copyright
  ${copy_window}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/notices/TagLib ${stage}/notices/ICU
  COMMAND ${CMAKE_COMMAND} -E copy ${VARNELLO_TAGLIB_PREFIX}/share/licenses/taglib/COPYING.MPL
          ${VARNELLO_TAGLIB_PREFIX}/share/licenses/taglib/COPYING.LGPL ${stage}/notices/TagLib
  COMMAND ${CMAKE_COMMAND} -E copy ${VARNELLO_ICU_PREFIX}/share/licenses/icu/LICENSE ${stage}/notices/ICU
  # The release carries no debugging information (the build keeps it).
  COMMAND ${CMAKE_COMMAND} -DSTRIP=${CMAKE_STRIP} -DDIR=${stage} -P ${PROJECT_SOURCE_DIR}/cmake/StripAll.cmake
  COMMAND ${ZIP_EXECUTABLE} -q -r -X ${VARNELLO_WINDOWS_ZIP} varnello-${PROJECT_VERSION}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/windows-package
  DEPENDS ${program_targets} ${documents} ${user_docs} ${PROJECT_SOURCE_DIR}/cmake/StripAll.cmake
  COMMENT "Packing ${VARNELLO_WINDOWS_ZIP}"
  VERBATIM)
add_custom_target(windows-package DEPENDS ${VARNELLO_WINDOWS_ZIP})
unset(stage)
unset(documents)
unset(programs)
unset(copy_window)
unset(user_docs)
unset(library_notices)

# The zip unpacked and started under Wine (tests/packaging/windows-zip.sh),
# in `make test-windows`: the zip is packed first.
if(BUILD_TESTING AND TARGET varnello)
  find_program(VARNELLO_XVFB Xvfb REQUIRED)
  add_test(NAME windows_zip_pack COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target windows-package)
  set_tests_properties(windows_zip_pack PROPERTIES FIXTURES_SETUP windows_zip TIMEOUT 300)
  add_test(NAME windows_zip_starts
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/windows-zip.sh ${VARNELLO_WINDOWS_ZIP} ${CMAKE_OBJDUMP}
                   ${VARNELLO_WINE} ${PROJECT_VERSION})
  set_tests_properties(windows_zip_starts PROPERTIES FIXTURES_REQUIRED windows_zip TIMEOUT 300)
endif()
