# The hardening Debian gives its own packages, for the optimised builds
# (fortification needs optimisation). The sanitizer and fuzz builds keep their
# own instrumentation instead.
if(VARNELLO_SANITIZE OR VARNELLO_FUZZ)
  return()
endif()

# A PE image gets ASLR and DEP from the linker's defaults; of the rest only
# the stack protector applies (fortification would need mingw's libssp).
if(WIN32)
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-fstack-protector-strong>")
  add_link_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-fstack-protector-strong>")
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
add_compile_options(
  "$<${optimised}:-U_FORTIFY_SOURCE>"
  "$<${optimised}:-D_FORTIFY_SOURCE=2>"
  "$<${optimised}:-fstack-protector-strong>"
  "$<${optimised}:-Wformat>"
  "$<${optimised}:-Werror=format-security>")
add_link_options(
  "$<${optimised}:LINKER:-z,relro>"
  "$<${optimised}:LINKER:-z,now>")
unset(optimised)
