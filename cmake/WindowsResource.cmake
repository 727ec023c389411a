# What Explorer shows of a Windows program: our icon and the version
# information, compiled in as resources (windres, the RC compiler of
# mingw-w64). The icon is the hicolor PNGs the desktop installs, each stored
# whole as one image of a single icon group, as an .ico file with PNG images
# would hold them; the group's directory is written out here, so no .ico file
# is made or kept. The version is that of project().
#   varnello_windows_resource(target "File description")
set(VARNELLO_ICON_SIZES 16 24 32 48 64 128 256)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VARNELLO_COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)

function(varnello_windows_resource target description)
  set(icons "")
  set(entries "")
  set(id 0)
  foreach(size IN LISTS VARNELLO_ICON_SIZES)
    math(EXPR id "${id} + 1")
    set(png ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/${VARNELLO_APP_ID}.png)
    file(SIZE ${png} bytes)
    # An entry of the group (GRPICONDIRENTRY) in 16-bit words: width and
    # height in one byte each (0 for 256), no palette, 1 plane, 32 bits per
    # pixel, the image's size as a 32-bit value, its RT_ICON id.
    math(EXPR side "${size} % 256")
    math(EXPR dimensions "${side} + ${side} * 256")
    string(APPEND icons "${id} 3 \"${png}\"\n")
    if(entries)
      string(APPEND entries ",\n")
    endif()
    string(APPEND entries "  ${dimensions}, 0, 1, 32, ${bytes}L, ${id}")
  endforeach()
  list(LENGTH VARNELLO_ICON_SIZES count)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-resource.rc)
  # RT_ICON is type 3, RT_GROUP_ICON 14; the group's header (GRPICONDIR) is
  # reserved 0, type 1 (icon), the number of entries.
  file(CONFIGURE OUTPUT ${rc} @ONLY CONTENT "\
${icons}
1 14
BEGIN
  0, 1, ${count},
${entries}
END

1 VERSIONINFO
FILEVERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0
PRODUCTVERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0
FILEFLAGSMASK 0x3f
FILEFLAGS 0
FILEOS 0x40004
FILETYPE 1
FILESUBTYPE 0
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904b0\"
    BEGIN
      VALUE \"CompanyName\", \"The Varnello developers\"
      VALUE \"FileDescription\", \"${description}\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"InternalName\", \"${name}\"
      VALUE \"LegalCopyright\", \"${VARNELLO_COPYRIGHT}\"
      VALUE \"OriginalFilename\", \"${name}.exe\"
      VALUE \"ProductName\", \"Varnello\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
  target_sources(${target} PRIVATE ${rc})
  # windres reads the PNGs: a new render makes the resource anew.
  set(pngs "")
  foreach(size IN LISTS VARNELLO_ICON_SIZES)
    list(APPEND pngs ${PROJECT_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/${VARNELLO_APP_ID}.png)
  endforeach()
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${pngs}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pngs})
endfunction()
