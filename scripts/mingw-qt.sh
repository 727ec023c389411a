#!/usr/bin/env bash
# Qt 6 (qtbase: Core, Gui, Widgets, Test) for x86_64-w64-mingw32, built from
# Debian's source package once per machine and kept in the cache for mingw
# builds, outside the tree:
#   ${VARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnello}/mingw/qt6-base-<version>-<key>
# The prefix is complete once it holds .complete: a build cut short is done
# again from the start. The key stands for the options below, the compiler and the host tools, so a
# change of any of them builds anew beside the old one. Prints the install
# prefix (the one to hand to CMAKE_PREFIX_PATH). JOBS limits the build.
#   scripts/mingw-qt.sh [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}

cache=${VARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnello}/mingw
triplet=x86_64-w64-mingw32
# The host tools (moc, rcc, uic) of the installed qt6-base-dev: the version
# built must be theirs.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
  { echo "mingw-qt: qt6-base-dev is missing: run scripts/deps.sh" >&2; exit 1; }
version=${host_version#*:}
version=${version%%[+-]*}

# Only what the window uses: widgets, the windows platform, PNG. No OpenGL
# (software painting), no network, SQL, D-Bus, printing, concurrency or
# Vulkan; no tablet events (Debian's tarball drops the wintab header); no
# image formats beyond the PNG that QtGui holds. The bundled FreeType stays:
# the offscreen platform the window tests run on needs it.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
  -DFEATURE_androiddeployqt=OFF
  -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
  -DFEATURE_png=ON -DFEATURE_system_png=OFF -DFEATURE_system_zlib=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_accessibility=ON
)
compiler=$("$triplet-g++-posix" --version | head -n 1)
key=$(printf '%s\n' "${options[@]}" "$compiler" "$host_version" | sha256sum | cut -c1-12)
prefix="$cache/qt6-base-$version-$key"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# One build at a time per machine: a second caller waits for the first and
# then finds its result.
exec 9>"$cache/.qt6-base-$version-$key.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/.build-qt6-base-$version-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work"
echo "mingw-qt: building Qt $version for $triplet into $prefix (once per machine)" >&2
source_dir=$("$here/debian-source.sh" qt6-base "$work/source")

# A toolchain of its own: the project's cross file also sets up the
# project's libraries, which Qt's build does not want.
cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

cmake -S "$source_dir" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; echo "mingw-qt: configure failed, log in $work" >&2; exit 1; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; echo "mingw-qt: build failed, log in $work" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 ||
  { tail -n 40 "$work/install.log" >&2; echo "mingw-qt: install failed, log in $work" >&2; exit 1; }
# Qt's licence texts go with the build, for the notices the zip ships.
mkdir -p "$prefix/licenses"
cp "$source_dir"/LICENSES/*.txt "$prefix/licenses/"
cp "$source_dir/debian/copyright" "$prefix/licenses/debian-copyright"
dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version >"$prefix/debian-source-version"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
