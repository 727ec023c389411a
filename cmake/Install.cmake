# What `cmake --install` puts under the prefix: the programs, the desktop
# entry, the metadata, the icons, the manual pages, the shell completions and
# the copyright notice (the window's translations: cmake/Translations.cmake). The package (cmake/Package.cmake) is made of the same.
include(GNUInstallDirs)

set(VARNELLO_CONTACT "The Varnello developers <varnello@example.org>")
set(VARNELLO_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/varnello)
set(generated ${PROJECT_BINARY_DIR}/data)

# The desktop entry and the metadata carry the version, the summary and the id
# of project().
configure_file(data/${VARNELLO_APP_ID}.desktop.in ${generated}/${VARNELLO_APP_ID}.desktop @ONLY)
configure_file(data/${VARNELLO_APP_ID}.metainfo.xml.in ${generated}/${VARNELLO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS varnello-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(programs varnello-cli)
install(FILES ${PROJECT_BINARY_DIR}/man/varnello-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET varnello)
  install(TARGETS varnello RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND programs varnello)
  install(FILES ${PROJECT_BINARY_DIR}/man/varnello.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${generated}/${VARNELLO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${generated}/${VARNELLO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The PNG sizes are rendered from the SVG by scripts/render-icons.sh.
  install(FILES assets/icon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${VARNELLO_APP_ID}.svg)
  install(DIRECTORY data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# A stripped install (the package's) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${programs})
      execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# Manual pages, compressed as Debian ships them (gzip -n: no name, no time).
set(man_pages)
foreach(page varnello varnello-cli)
  configure_file(man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9 -n -f -k ${page}.1
    DEPENDS ${PROJECT_BINARY_DIR}/man/${page}.1
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/man
    VERBATIM)
  list(APPEND man_pages ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
endforeach()

install(FILES completions/varnello-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME varnello-cli)
install(FILES completions/_varnello-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES completions/varnello-cli.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The copyright notice in Debian's machine-readable form, its licence text
# taken from LICENSE; and the changelog of the release.
file(STRINGS LICENSE license_lines)
set(VARNELLO_LICENSE_TEXT)
set(in_permission OFF)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Permission is hereby granted")
    set(in_permission ON)
  endif()
  if(in_permission)
    if(line STREQUAL "")
      string(APPEND VARNELLO_LICENSE_TEXT " .\n")
    else()
      string(APPEND VARNELLO_LICENSE_TEXT " ${line}\n")
    endif()
  endif()
endforeach()
string(STRIP "${VARNELLO_LICENSE_TEXT}" VARNELLO_LICENSE_TEXT)
string(PREPEND VARNELLO_LICENSE_TEXT " ")
configure_file(data/copyright.in ${generated}/copyright @ONLY)

execute_process(COMMAND date -u -R -d "${VARNELLO_RELEASE_DATE} 12:00:00 UTC"
                OUTPUT_VARIABLE VARNELLO_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(data/changelog.in ${generated}/changelog @ONLY)
add_custom_command(
  OUTPUT ${generated}/changelog.gz
  COMMAND gzip -9 -n -f -k changelog
  DEPENDS ${generated}/changelog
  WORKING_DIRECTORY ${generated}
  VERBATIM)
install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${VARNELLO_DOCDIR})
# The libraries' notices (TagLib, ICU) beside the program's own.
install(FILES ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md DESTINATION ${VARNELLO_DOCDIR})

add_custom_target(varnello_install_data ALL DEPENDS ${man_pages} ${generated}/changelog.gz)
unset(generated)
