# Cross-build for 64-bit Windows with Debian's mingw-w64 (the posix-thread
# compiler: std::thread and std::mutex need it), run under Wine by CTest.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Appended to, so that roots given with -DCMAKE_FIND_ROOT_PATH (a Qt of
# one's own) are searched as well.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that runs anywhere: the C++ runtime and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian packages no Qt for mingw. VARNELLO_MINGW_QT names the prefix of one
# built by scripts/mingw-qt.sh (`make windows` hands it over), which builds
# the window program too; its moc, rcc and uic are those of the installed
# qt6-base-dev. Without it the window program is off unless
# -DVARNELLO_BUILD_UI=ON with a Qt of one's own (see the README).
if(VARNELLO_MINGW_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VARNELLO_MINGW_QT})
  list(APPEND CMAKE_PREFIX_PATH ${VARNELLO_MINGW_QT})
  set(QT_HOST_PATH /usr CACHE PATH "The host Qt whose tools a cross-build runs")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake packages")
  set(VARNELLO_BUILD_UI ON CACHE BOOL "Build the Qt window program")
else()
  set(VARNELLO_BUILD_UI OFF CACHE BOOL "Build the Qt window program")
endif()

# Debian's wine64 package puts its loader outside PATH.
find_program(VARNELLO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNELLO_WINE})
