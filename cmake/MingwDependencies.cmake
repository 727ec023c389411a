# The libraries of a mingw-w64 build. Debian packages no mingw builds of them:
# CLI11 and nlohmann-json are header-only and xxHash can be (XXH_INLINE_ALL),
# so their headers are copied into the build directory (never /usr/include
# itself on the include path: its C headers are glibc's), and GoogleTest is
# built from Debian's sources.
# On Windows itself (a native MinGW build, such as with the Qt installer's
# MinGW kit) the libraries are found as on Linux, from a MinGW distribution's
# packages of them (MSYS2's mingw-w64-x86_64-cli11, -nlohmann-json, -xxhash
# and -gtest).
if(CMAKE_HOST_WIN32)
  find_package(CLI11 REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  find_path(VARNELLO_XXHASH_INCLUDE xxhash.h REQUIRED)
  add_library(PkgConfig::XXHASH INTERFACE IMPORTED)
  target_include_directories(PkgConfig::XXHASH SYSTEM INTERFACE ${VARNELLO_XXHASH_INCLUDE})
  target_compile_definitions(PkgConfig::XXHASH INTERFACE XXH_INLINE_ALL)
  if(BUILD_TESTING)
    find_package(GTest REQUIRED)
    enable_testing()
    include(GoogleTest)
  endif()
  return()
endif()

set(VARNELLO_MINGW_INCLUDE ${PROJECT_BINARY_DIR}/mingw-include)
foreach(header CLI nlohmann xxhash.h)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: run scripts/deps.sh")
  endif()
  file(COPY /usr/include/${header} DESTINATION ${VARNELLO_MINGW_INCLUDE})
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${VARNELLO_MINGW_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${VARNELLO_MINGW_INCLUDE})
add_library(PkgConfig::XXHASH INTERFACE IMPORTED)
target_include_directories(PkgConfig::XXHASH SYSTEM INTERFACE ${VARNELLO_MINGW_INCLUDE})
target_compile_definitions(PkgConfig::XXHASH INTERFACE XXH_INLINE_ALL)

if(BUILD_TESTING)
  set(VARNELLO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for mingw")
  if(NOT EXISTS ${VARNELLO_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "${VARNELLO_GOOGLETEST_SOURCE} is missing: run scripts/deps.sh (package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # Its own CMake file names the targets GTest::gtest, GTest::gmock, ...
  add_subdirectory(${VARNELLO_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  enable_testing()
  include(GoogleTest)
endif()

# TagLib and ICU: Debian's source packages, cross-built once by
# scripts/mingw-taglib.sh and scripts/mingw-icu.sh into the shared cache
# (the Makefile's windows target runs them first and hands their prefixes
# in; a configure without them runs them itself). Both are linked in whole.
foreach(dependency taglib icu)
  string(TOUPPER ${dependency} name)
  if(NOT VARNELLO_${name}_PREFIX)
    message(STATUS "Building ${dependency} for mingw (once; kept in the cache)")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/mingw-${dependency}.sh 3
                    OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "scripts/mingw-${dependency}.sh failed")
    endif()
    set(VARNELLO_${name}_PREFIX ${prefix} CACHE PATH "${dependency} built for mingw")
  endif()
endforeach()
add_library(PkgConfig::TAGLIB INTERFACE IMPORTED)
target_include_directories(PkgConfig::TAGLIB SYSTEM INTERFACE ${VARNELLO_TAGLIB_PREFIX}/include)
target_link_libraries(PkgConfig::TAGLIB INTERFACE ${VARNELLO_TAGLIB_PREFIX}/lib/libtag.a)
target_compile_definitions(PkgConfig::TAGLIB INTERFACE TAGLIB_STATIC)
add_library(PkgConfig::ICU INTERFACE IMPORTED)
target_include_directories(PkgConfig::ICU SYSTEM INTERFACE ${VARNELLO_ICU_PREFIX}/include)
target_link_libraries(PkgConfig::ICU INTERFACE ${VARNELLO_ICU_PREFIX}/lib/libsicuin.a
                      ${VARNELLO_ICU_PREFIX}/lib/libsicuuc.a ${VARNELLO_ICU_PREFIX}/lib/libsicudt.a)
target_compile_definitions(PkgConfig::ICU INTERFACE U_STATIC_IMPLEMENTATION)
