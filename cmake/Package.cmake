# `make package`: the Debian packages of what cmake/Install.cmake installs,
# one per component, their binaries stripped; the first line of each
# component's description is its summary:
#   varnello-cli_<version>_<arch>.deb  the command-line program, no Qt;
#   varnello_<version>_<arch>.deb      the window program, which depends on it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnello)
set(CPACK_PACKAGE_VENDOR "The Varnello developers")
# CPackDeb puts this summary before each component's description unless it is
# CPack's default; set to that, each package's summary is the first line of
# its component's description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_CONTACT "${VARNELLO_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${VARNELLO_PACKAGES})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Wrapped by hand: CPack takes the lines as they are.
set(about [=[
Varnello writes ID3v1 tags, the 128-byte trailer at the end of an MP3
file that holds its title, artist, album, year, comment and genre, and
changes nothing else of the file. It tags a whole directory tree at once
from the file names by a name format such as %Artist% - %Title%, edits
the tag of one file, and shows the first MPEG frame header of a file.
Every run that writes tags keeps an undo journal.]=])

set(CPACK_DEBIAN_CLI_PACKAGE_NAME varnello-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION sound)
set(CPACK_COMPONENT_CLI_DESCRIPTION "Write ID3v1 tags into MP3 files from scripts
${about}
.
This package holds the command-line program varnello-cli for scripts,
with its manual page, shell completions for bash, zsh and fish, and the
description of its JSON output.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME varnello)
set(CPACK_COMPONENT_WINDOW_DESCRIPTION "${PROJECT_DESCRIPTION}
${about}
.
This package holds the Qt window program varnello; the command-line
program is in varnello-cli.")
# The window's fixed layout is measured in Liberation Sans; another font clips
# its texts. Its journal is undone and listed with varnello-cli.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "varnello-cli (= ${PROJECT_VERSION}), fonts-liberation")
# Qt's own texts (the dialogs' buttons) in the languages the window speaks.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS qt6-translations-l10n)

# The programs name their installed documents by the prefix they were
# configured with: a package of a build configured for another prefix would
# send users to a place it does not install.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  file(WRITE ${PROJECT_BINARY_DIR}/package-prefix-check.cmake
       "message(FATAL_ERROR \"This build is configured for ${CMAKE_INSTALL_PREFIX}; the package needs "
       "-DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} (make package does that)\")\n")
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/package-prefix-check.cmake)
endif()

include(CPack)
