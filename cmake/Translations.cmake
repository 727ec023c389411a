# The window's texts in other languages: translations/varnello_<language>.ts
# in the tree, compiled by lrelease into varnello_<language>.qm beside the
# program (build/src/ui/translations, found there by `make run` and by the
# Windows build) and beside the window tests. lrelease and lupdate are host
# tools: a cross-build takes the installed Linux Qt's (qt6-l10n-tools).
# `cmake --build build --target translations` (`make translations`) brings
# the .ts files up to date with the texts of src/ui.
set(VARNELLO_LANGUAGES de fr es ru)
find_program(VARNELLO_LRELEASE NAMES lrelease lrelease-qt6 HINTS /usr/lib/qt6/bin NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(VARNELLO_LUPDATE NAMES lupdate lupdate-qt6 HINTS /usr/lib/qt6/bin NO_CMAKE_FIND_ROOT_PATH)

set(VARNELLO_TS_FILES)
foreach(language IN LISTS VARNELLO_LANGUAGES)
  list(APPEND VARNELLO_TS_FILES ${PROJECT_SOURCE_DIR}/translations/varnello_${language}.ts)
endforeach()

# Where the compiled files go; the program looks for "translations" beside itself.
set(VARNELLO_QM_DIRS ${PROJECT_BINARY_DIR}/src/ui/translations)
if(BUILD_TESTING)
  list(APPEND VARNELLO_QM_DIRS ${PROJECT_BINARY_DIR}/tests/ui/translations)
endif()

set(VARNELLO_QM_FILES)
set(qm_outputs)
foreach(language IN LISTS VARNELLO_LANGUAGES)
  set(ts ${PROJECT_SOURCE_DIR}/translations/varnello_${language}.ts)
  set(qm ${PROJECT_BINARY_DIR}/translations/varnello_${language}.qm)
  set(copies)
  foreach(dir IN LISTS VARNELLO_QM_DIRS)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                       COMMAND ${CMAKE_COMMAND} -E copy ${qm} ${dir})
    list(APPEND qm_outputs ${dir}/varnello_${language}.qm)
  endforeach()
  set(outputs ${qm})
  foreach(dir IN LISTS VARNELLO_QM_DIRS)
    list(APPEND outputs ${dir}/varnello_${language}.qm)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/translations
    COMMAND ${VARNELLO_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
    ${copies}
    DEPENDS ${ts}
    COMMENT "Compiling the ${language} translation"
    VERBATIM)
  list(APPEND VARNELLO_QM_FILES ${qm})
  list(APPEND qm_outputs ${qm})
endforeach()

# Windows keeps no Qt translations of its own: Qt's texts for its dialogs
# and buttons go beside ours (the same Qt release's, from qt6-translations-l10n).
if(WIN32)
  foreach(language IN LISTS VARNELLO_LANGUAGES)
    find_file(qtbase_${language}_qm qtbase_${language}.qm PATHS /usr/share/qt6/translations
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    list(APPEND VARNELLO_QM_FILES ${qtbase_${language}_qm})
    foreach(dir IN LISTS VARNELLO_QM_DIRS)
      add_custom_command(
        OUTPUT ${dir}/qtbase_${language}.qm
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${qtbase_${language}_qm} ${dir}
        DEPENDS ${qtbase_${language}_qm}
        VERBATIM)
      list(APPEND qm_outputs ${dir}/qtbase_${language}.qm)
    endforeach()
  endforeach()
endif()
add_custom_target(varnello_translations ALL DEPENDS ${qm_outputs})
unset(qm_outputs)

# Installed where the program looks for them from its bin directory; Qt's own
# come from the system (qt6-translations-l10n). The Windows zip takes the
# translations directory of the build (cmake/WindowsPackage.cmake).
if(NOT WIN32)
  include(GNUInstallDirs)
  install(FILES ${VARNELLO_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/varnello/translations COMPONENT window)
endif()

if(VARNELLO_LUPDATE)
  add_custom_target(translations
    COMMAND ${VARNELLO_LUPDATE} -silent -locations none -no-obsolete -I ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/ui
            -ts ${VARNELLO_TS_FILES}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Updating translations/*.ts from the texts of src/ui"
    VERBATIM)
endif()
