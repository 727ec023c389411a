#!/usr/bin/env bash
# TagLib for the mingw-w64 build: Debian's source package, cross-built as a
# static library once and kept in the shared cache
#   ${VARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnello}/mingw/taglib-<version>-<key>
# where the key stands for the build options and the compiler. Prints the
# install prefix (include/, lib/libtag.a, share/licenses/). Progress goes to
# standard error. With --fuzz it builds the same sources for this machine
# with clang, instrumented as the fuzz targets are (`make fuzz`), into
# .../fuzz/taglib-<version>-<key>, so that fuzzing reaches into TagLib.
#   scripts/mingw-taglib.sh [--fuzz] [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzz=0
if [ "${1:-}" = "--fuzz" ]; then
  fuzz=1
  shift
fi
jobs=${1:-3}
cache=${VARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnello}
triplet=x86_64-w64-mingw32
cxx=$triplet-g++-posix
cc=$triplet-gcc-posix
flavour=mingw
flags=
if [ "$fuzz" = 1 ]; then
  cxx=clang++
  cc=clang
  flavour=fuzz
  flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
fi

options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF -DBUILD_BINDINGS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_TESTS=OFF
  -DWITH_ZLIB=OFF -DENABLE_CCACHE=OFF "-DVARNELLO_FLAGS=$flags"
)
# What makes one build differ from another: the options and the compiler.
key=$( { printf '%s\n' "${options[@]}"; "$cxx" --version | head -n 1; } | sha256sum | cut -c1-12)

sources="$cache/sources"
mkdir -p "$sources" "$cache/$flavour"
# The version comes from the unpacked source; fetching is skipped once it is there.
unpacked=$(ls -d "$sources"/taglib-*/ 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$unpacked" ]; then
  echo "mingw-taglib: fetching Debian's taglib source package" >&2
  unpacked=$("$here/debian-source.sh" taglib "$sources")
fi
unpacked=${unpacked%/}
version=${unpacked##*/taglib-}
prefix="$cache/$flavour/taglib-$version-$key"
if [ -f "$prefix/lib/libtag.a" ]; then
  echo "$prefix"
  exit 0
fi

# One build at a time per prefix: a second caller waits, then finds it made.
exec 9>"$cache/$flavour/.taglib-$version-$key.lock"
flock 9
if [ -f "$prefix/lib/libtag.a" ]; then
  echo "$prefix"
  exit 0
fi

echo "mingw-taglib: building TagLib $version ($flavour) into $prefix" >&2
work=$(mktemp -d "$cache/$flavour/.taglib-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Debian's patch includes utf8-cpp as <utf8/checked.h>, from its own package;
# the copy in the source's 3rdparty/ stands in for it here.
mkdir -p "$work/shim"
ln -s "$unpacked/3rdparty/utf8-cpp" "$work/shim/utf8"
toolchain=()
if [ "$fuzz" = 0 ]; then
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake")
fi
cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $cc)
set(CMAKE_CXX_COMPILER $cxx)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
CC=$cc CXX=$cxx cmake -S "$unpacked" -B "$work/build" "${toolchain[@]}" \
  -DCMAKE_INSTALL_PREFIX="$work/install" -DCMAKE_CXX_FLAGS="-I$work/shim $flags" "${options[@]}" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
mkdir -p "$work/install/share/licenses/taglib"
cp "$unpacked/COPYING.LGPL" "$unpacked/COPYING.MPL" "$work/install/share/licenses/taglib/"
# Whole or not at all: another build may be waiting for the same prefix.
rm -rf "$prefix"
mv "$work/install" "$prefix"
echo "$prefix"
