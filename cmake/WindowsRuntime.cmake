# What a Qt program built for Windows loads that Windows itself does not
# have: Qt's DLLs, its plugins, and the runtime of the compiler that built Qt
# (the same as ours: the programs have it linked in, Qt's DLLs use its DLLs).
# One list, for the zip (cmake/WindowsPackage.cmake) and for the programs run
# from the build directory under Wine, which find DLLs beside themselves.
set(VARNELLO_WINDOWS_QT_LIBRARIES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>)
# The windows platform (the window system), the one plugin the program
# loads: its style is Fusion, which QtWidgets holds, set before the platform's
# own style plugin would be loaded; the pictures are PNG, which QtGui reads
# itself.
set(VARNELLO_WINDOWS_QT_PLATFORMS $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>)

set(VARNELLO_WINDOWS_RUNTIME_LIBRARIES)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${dll} of ${CMAKE_CXX_COMPILER} not found")
  endif()
  get_filename_component(found "${found}" REALPATH)
  list(APPEND VARNELLO_WINDOWS_RUNTIME_LIBRARIES ${found})
endforeach()
unset(found)

# A target that puts all of it beside the programs of dir, with further Qt
# libraries and platform plugins (the tests' Qt Test and offscreen platform):
#   varnello_windows_runtime(target dir [LIBRARIES target...] [PLATFORMS target...])
function(varnello_windows_runtime target dir)
  cmake_parse_arguments(PARSE_ARGV 2 extra "" "" "LIBRARIES;PLATFORMS")
  set(libraries ${VARNELLO_WINDOWS_QT_LIBRARIES} ${VARNELLO_WINDOWS_RUNTIME_LIBRARIES})
  foreach(library IN LISTS extra_LIBRARIES)
    list(APPEND libraries $<TARGET_FILE:${library}>)
  endforeach()
  set(platforms ${VARNELLO_WINDOWS_QT_PLATFORMS})
  foreach(plugin IN LISTS extra_PLATFORMS)
    list(APPEND platforms $<TARGET_FILE:${plugin}>)
  endforeach()
  set(commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${libraries} ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platforms} ${dir}/platforms)
  add_custom_target(${target} ALL ${commands} VERBATIM)
endfunction()
