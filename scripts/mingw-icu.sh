#!/usr/bin/env bash
# ICU for the mingw-w64 build: Debian's source package, the version the
# Linux build links, cross-built as static libraries once and kept in the
# shared cache
#   ${VARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnello}/mingw/icu-<version>-<key>
# where the key stands for the build options, the data kept and the compiler.
# Only the transliteration rules and the data they need are kept of ICU's
# data (the rest is some 30 MB that no part of the program uses); they are the
# same bytes as in the full data the Linux build reads, so both builds give
# the same result. Prints the install prefix (include/, lib/, share/licenses/).
# Progress goes to standard error.
#   scripts/mingw-icu.sh [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${1:-3}
cache=${VARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnello}
triplet=x86_64-w64-mingw32
cxx=$triplet-g++-posix
cc=$triplet-gcc-posix

common_options=(--disable-shared --enable-static --disable-tests --disable-samples --disable-extras
                --disable-layoutex --disable-icuio)
cross_options=("${common_options[@]}" --with-data-packaging=static --disable-tools)
# The items of ICU's data kept: the transliteration rules, and the tables
# their compilation looks up (names, normalisation, layout properties).
data_items=("translit/*" "root.res" "res_index.res" "pool.res" "icuver.res" "icustd.res" "nfkc.nrm"
            "nfkc_cf.nrm" "unames.icu" "ulayout.icu" "uemoji.icu")
key=$( { printf '%s\n' "${cross_options[@]}" "${data_items[@]}"; "$cxx" --version | head -n 1; } |
       sha256sum | cut -c1-12)

sources="$cache/sources"
mkdir -p "$sources" "$cache/mingw"
unpacked=$(ls -d "$sources"/icu-*/ 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$unpacked" ]; then
  echo "mingw-icu: fetching Debian's icu source package" >&2
  unpacked=$("$here/debian-source.sh" icu "$sources")
fi
unpacked=${unpacked%/}
version=${unpacked##*/icu-}
major=${version%%.*}
prefix="$cache/mingw/icu-$version-$key"
if [ -f "$prefix/lib/libsicudt.a" ] && [ -f "$prefix/lib/libsicuin.a" ] && [ -f "$prefix/lib/libsicuuc.a" ]; then
  echo "$prefix"
  exit 0
fi

# One build at a time per prefix: a second caller waits, then finds it made.
exec 9>"$cache/mingw/.icu-$version-$key.lock"
flock 9
if [ -f "$prefix/lib/libsicudt.a" ] && [ -f "$prefix/lib/libsicuin.a" ] && [ -f "$prefix/lib/libsicuuc.a" ]; then
  echo "$prefix"
  exit 0
fi

echo "mingw-icu: building ICU $version for $triplet into $prefix (some minutes, once)" >&2
work=$(mktemp -d "$cache/mingw/.icu-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
src="$unpacked/source"
run() {  # a step, its output kept unless it fails
  local log=$1; shift
  "$@" >"$work/$log" 2>&1 || { tail -n 80 "$work/$log" >&2; exit 1; }
}

# A cross-build of ICU runs the tools of a build for this machine, kept
# beside the result so that a failed cross step does not make it again.
host="$cache/mingw/.icu-host-$version-$key"
mkdir -p "$host" "$work/cross/lib" "$work/cross/bin"
if [ ! -f "$host/config/icucross.mk" ] || [ ! -x "$host/bin/icupkg" ]; then
  echo "mingw-icu: tools for this machine" >&2
  (cd "$host" && run host-configure.log "$src/configure" "${common_options[@]}" --with-data-packaging=archive)
  run host-build.log make -C "$host" -j "$jobs"
fi

echo "mingw-icu: libraries for $triplet" >&2
(cd "$work/cross" && run cross-configure.log env CC="$cc" CXX="$cxx" CFLAGS=-O2 CXXFLAGS="-O2 -std=c++17" \
  "$src/configure" --host=$triplet --with-cross-build="$host" "${cross_options[@]}")
run cross-common.log make -C "$work/cross/common" -j "$jobs"
run cross-i18n.log make -C "$work/cross/i18n" -j "$jobs"

echo "mingw-icu: data" >&2
tools="$host/bin"
export LD_LIBRARY_PATH="$host/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
full="$src/data/in/icudt${major}l.dat"
run data-list.log "$tools/icupkg" -l "$full" -o "$work/all-items.txt"
: >"$work/items.txt"
for item in "${data_items[@]}"; do
  # shellcheck disable=SC2053
  while read -r name; do [[ $name == $item ]] && echo "$name"; done <"$work/all-items.txt" >>"$work/items.txt"
done
grep -q '^translit/root.res$' "$work/items.txt" || { echo "mingw-icu: no transliteration rules in $full" >&2; exit 1; }
mkdir -p "$work/data/items/translit"
run data-extract.log "$tools/icupkg" -d "$work/data/items" -x "$work/items.txt" "$full"
run data-pack.log "$tools/icupkg" -s "$work/data/items" -a "$work/items.txt" new "$work/data/icudt${major}l.dat"
run data-code.log "$tools/genccode" -a gcc-mingw64 -e "icudt${major}" -d "$work/data" "$work/data/icudt${major}l.dat"
run data-compile.log "$cc" -c -o "$work/data/icudt.o" "$work/data/icudt${major}l_dat.S"

mkdir -p "$work/install/include/unicode" "$work/install/lib" "$work/install/share/licenses/icu"
cp "$work/cross/lib/libsicuuc.a" "$work/cross/lib/libsicuin.a" "$work/install/lib/"
run data-archive.log "$triplet-ar" rcs "$work/install/lib/libsicudt.a" "$work/data/icudt.o"
cp "$src"/common/unicode/*.h "$src"/i18n/unicode/*.h "$work/install/include/unicode/"
cp "$unpacked/LICENSE" "$work/install/share/licenses/icu/LICENSE"
cp "$work/items.txt" "$work/install/share/licenses/icu/data-items.txt"
rm -rf "$prefix"
mv "$work/install" "$prefix"
rm -rf "$host"  # kept only for a cross step that failed
echo "$prefix"
