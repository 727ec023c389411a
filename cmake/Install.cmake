# What `cmake --install` puts under the prefix, in two components that are
# the two Debian packages (cmake/Package.cmake):
#   cli     varnello-cli, its manual page, its shell completions and the user
#           documents (README.md, docs/*.md) in share/doc/varnello-cli;
#   window  varnello, its manual page, the desktop entry, the metadata and
#           the icons, and the window's translations (cmake/Translations.cmake).
# Each has its copyright notice and changelog in share/doc/<package>.
set(VARNELLO_CONTACT "The Varnello developers <varnello@example.org>")
set(generated ${PROJECT_BINARY_DIR}/data)

# The desktop entry and the metadata carry the version, the summary and the id
# of project().
configure_file(data/${VARNELLO_APP_ID}.desktop.in ${generated}/${VARNELLO_APP_ID}.desktop @ONLY)
configure_file(data/${VARNELLO_APP_ID}.metainfo.xml.in ${generated}/${VARNELLO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS varnello-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(FILES ${PROJECT_BINARY_DIR}/man/varnello-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES completions/varnello-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME varnello-cli COMPONENT cli)
install(FILES completions/_varnello-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT cli)
install(FILES completions/varnello-cli.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
        COMPONENT cli)
# The README's links to docs/ hold in the installed copy too.
install(FILES README.md DESTINATION ${VARNELLO_CLI_DOCDIR} COMPONENT cli)
install(DIRECTORY docs/ DESTINATION ${VARNELLO_CLI_DOCDIR}/docs COMPONENT cli FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

set(VARNELLO_PACKAGES cli)
set(VARNELLO_PACKAGE_NAME_cli varnello-cli)
set(VARNELLO_PACKAGE_PROGRAMS_cli varnello-cli)
if(TARGET varnello)
  list(APPEND VARNELLO_PACKAGES window)
  set(VARNELLO_PACKAGE_NAME_window varnello)
  set(VARNELLO_PACKAGE_PROGRAMS_window varnello)
  install(TARGETS varnello RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
  install(FILES ${PROJECT_BINARY_DIR}/man/varnello.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
  install(FILES ${generated}/${VARNELLO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT window)
  install(FILES ${generated}/${VARNELLO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          COMPONENT window)
  # The PNG sizes are rendered from the SVG by scripts/render-icons.sh.
  install(FILES assets/icon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${VARNELLO_APP_ID}.svg COMPONENT window)
  install(DIRECTORY data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT window)
endif()

# A stripped install (the package's) also drops the compiler's notes, as
# Debian's own packages do.
foreach(component IN LISTS VARNELLO_PACKAGES)
  foreach(program IN LISTS VARNELLO_PACKAGE_PROGRAMS_${component})
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()" COMPONENT ${component})
  endforeach()
endforeach()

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

# A licence text as the continuation lines of a field in Debian's
# machine-readable copyright format: each line indented, an empty one " .".
function(varnello_copyright_block text out)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\n " text " ${text}")
  # Twice: the second takes the empty lines the first one's matches overlapped.
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  set(${out} "${text}\n" PARENT_SCOPE)
endfunction()

# The project's own licence, from LICENSE: the permission and what follows.
file(READ LICENSE license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
varnello_copyright_block("${license}" VARNELLO_LICENSE_TEXT)
string(STRIP "${VARNELLO_LICENSE_TEXT}" VARNELLO_LICENSE_TEXT)
string(PREPEND VARNELLO_LICENSE_TEXT " ")

# Each package's copyright file: the project's notice, then that of every
# library compiled into its programs (cmake/Notices.cmake), each in full as
# the copyright file of the Debian package it comes from.
foreach(component IN LISTS VARNELLO_PACKAGES)
  configure_file(data/copyright.in ${generated}/${component}/copyright @ONLY)
  varnello_notices_for(notices FOR deb PROGRAMS ${VARNELLO_PACKAGE_PROGRAMS_${component}})
  foreach(name IN LISTS notices)
    varnello_notice_file(${name} file)
    get_property(licence GLOBAL PROPERTY VARNELLO_NOTICE_${name}_LICENSE)
    file(READ ${file} text)
    # The first holder the notice names; all of them follow in the text.
    set(holder "The ${name} authors")
    if(text MATCHES "\nCopyright:[ \t]*([^\n]+)")
      string(STRIP "${CMAKE_MATCH_1}" holder)
    endif()
    varnello_copyright_block("${text}" block)
    string(REPLACE ";" " " programs "${VARNELLO_PACKAGE_PROGRAMS_${component}}")
    file(APPEND ${generated}/${component}/copyright
         "\nFiles: third-party/${name}/*\n"
         "Copyright: ${holder}; all holders below\n"
         "Comment: ${name} is compiled into ${programs}. Its notice follows in full, as\n"
         " ${file} has it.\n"
         "License: ${licence}\n${block}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  endforeach()
endforeach()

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
foreach(component IN LISTS VARNELLO_PACKAGES)
  install(FILES ${generated}/${component}/copyright ${generated}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VARNELLO_PACKAGE_NAME_${component}} COMPONENT ${component})
endforeach()
# What the libraries (TagLib, ICU) are and where their notices are, with the
# user documents.
install(FILES ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.md DESTINATION ${VARNELLO_CLI_DOCDIR} COMPONENT cli)

add_custom_target(varnello_install_data ALL DEPENDS ${man_pages} ${generated}/changelog.gz)
unset(generated)
