# The third-party notices the shipped binaries need, declared in one place:
# the .deb's copyright files (cmake/Install.cmake) and the Windows zip
# (cmake/WindowsPackage.cmake) take theirs from here. Whoever links a library
# into a program adds its notice below; it is then shipped wherever the
# library's code is.
#
#   varnello_notice(<name> LICENSE <short name> LINKED <regex> FILES <file>...
#                   [COMPILED_IN])
#
# LINKED is matched against every library in a program's link closure (target
# names such as CLI11::CLI11 or PkgConfig::TAGLIB); the notice applies to the
# programs that link a match. FILES are the places its text may be, the first
# that exists taken: on Debian, the copyright file of the package the library
# comes from. COMPILED_IN: the library's code is inside our binaries on every
# system (header-only, or linked statically), so the .deb carries the notice
# too; otherwise Debian links it as a shared library whose own package ships
# the notice, and only the Windows zip, which carries the library's code (linked
# statically or as a DLL beside the programs), needs it.

set_property(GLOBAL PROPERTY VARNELLO_NOTICES "")

function(varnello_notice name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "COMPILED_IN" "LICENSE;LINKED" "FILES")
  if(NOT arg_LICENSE OR NOT arg_FILES OR NOT arg_LINKED)
    message(FATAL_ERROR "varnello_notice(${name}): LICENSE, FILES and LINKED are needed")
  endif()
  set_property(GLOBAL APPEND PROPERTY VARNELLO_NOTICES ${name})
  set_property(GLOBAL PROPERTY VARNELLO_NOTICE_${name}_LICENSE "${arg_LICENSE}")
  set_property(GLOBAL PROPERTY VARNELLO_NOTICE_${name}_LINKED "${arg_LINKED}")
  set_property(GLOBAL PROPERTY VARNELLO_NOTICE_${name}_FILES "${arg_FILES}")
  set_property(GLOBAL PROPERTY VARNELLO_NOTICE_${name}_COMPILED_IN ${arg_COMPILED_IN})
endfunction()

# Every library a target links, through the targets it links, by name.
function(varnello_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(NOT TARGET ${item})
      continue()
    endif()
    set(libs "")
    get_target_property(type ${item} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${item} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND libs ${interface})
    endif()
    foreach(lib IN LISTS libs)
      # A static library's private links reach its users as $<LINK_ONLY:...>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(NOT lib MATCHES "^\\$<")
        list(APPEND queue ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The notices that apply to `programs` (targets) in a .deb (FOR deb: those
# compiled in) or in the Windows zip (FOR zip: all that are linked), in the
# order declared.
function(varnello_notices_for out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOR" "PROGRAMS")
  set(closure "")
  foreach(program IN LISTS arg_PROGRAMS)
    if(TARGET ${program})
      varnello_link_closure(${program} one)
      list(APPEND closure ${one})
    endif()
  endforeach()
  get_property(names GLOBAL PROPERTY VARNELLO_NOTICES)
  set(found "")
  foreach(name IN LISTS names)
    get_property(linked GLOBAL PROPERTY VARNELLO_NOTICE_${name}_LINKED)
    get_property(compiledIn GLOBAL PROPERTY VARNELLO_NOTICE_${name}_COMPILED_IN)
    if(arg_FOR STREQUAL "deb" AND NOT compiledIn)
      continue()
    endif()
    set(applies OFF)
    foreach(lib IN LISTS closure)
      if(lib MATCHES "${linked}")
        set(applies ON)
        break()
      endif()
    endforeach()
    if(applies)
      list(APPEND found ${name})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The file that holds a notice's text; a notice that applies must have one.
function(varnello_notice_file name out)
  get_property(files GLOBAL PROPERTY VARNELLO_NOTICE_${name}_FILES)
  foreach(file IN LISTS files)
    if(EXISTS ${file})
      set(${out} ${file} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "The notice of ${name} is needed and none of ${files} exists: run scripts/deps.sh")
endfunction()

# --- The notices -------------------------------------------------------------

# Header-only: inside varnello-cli wherever it is built.
varnello_notice(CLI11 LICENSE BSD-3-clause LINKED "^CLI11::CLI11$" COMPILED_IN
  FILES /usr/share/doc/libcli11-dev/copyright)
# Inlined on Windows (XXH_INLINE_ALL); Debian's libxxhash0 elsewhere.
varnello_notice(xxHash LICENSE BSD-2-clause LINKED "^PkgConfig::XXHASH$"
  FILES /usr/share/doc/libxxhash-dev/copyright)
# Debian's libutf8proc2; Windows composes with the system's own normaliz.
varnello_notice(utf8proc LICENSE Expat LINKED "^PkgConfig::UTF8PROC$"
  FILES /usr/share/doc/libutf8proc-dev/copyright)
# The tags other programs write, and transliteration.
varnello_notice(TagLib LICENSE "LGPL-2.1 or MPL-1.1" LINKED "(^|::)(TAGLIB|TagLib|taglib|tag)$"
  FILES /usr/share/doc/libtag1-dev/copyright /usr/share/doc/libtag1v5-vanilla/copyright)
varnello_notice(ICU LICENSE Unicode-DFS-2016 LINKED "(^|::)(ICU|icu)"
  FILES /usr/share/doc/libicu-dev/copyright)
# Qt's notice (its LGPL and GPL texts and Debian's account of its source, from
# the Qt build itself) and that of the compiler's runtime go with Qt's DLLs, in
# cmake/WindowsPackage.cmake.
