# `make package`: the Debian package varnello_<version>_<arch>.deb of what
# cmake/Install.cmake installs, its binaries stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnello)
set(CPACK_PACKAGE_VENDOR "The Varnello developers")
set(CPACK_PACKAGE_CONTACT "${VARNELLO_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Wrapped by hand: CPack takes the lines as they are.
set(CPACK_PACKAGE_DESCRIPTION [=[
Varnello writes ID3v1 tags, the 128-byte trailer at the end of an MP3
file that holds its title, artist, album, year, comment and genre, and
changes nothing else of the file. It tags a whole directory tree at once
from the file names by a name format such as %Artist% - %Title%, edits
the tag of one file, and shows the first MPEG frame header of a file.
Every run that writes tags keeps an undo journal.
.
The package holds the Qt window program varnello and the command-line
program varnello-cli for scripts.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fixed layout is measured in Liberation Sans; another font clips its texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
# Qt's own texts (the dialogs' buttons) in the languages the window speaks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

include(CPack)
