#!/usr/bin/env bash
# ICU for the mingw-w64 build: Debian's source package, the version the
# Linux build links, cross-built as static libraries once and kept in the
# shared cache
#   ${VARNELLO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnello}/mingw/icu-<version>-<key>
# where the key stands for the build options, the data kept, the compiler and
# the data tools. Only what transliteration uses is built: the parts of ICU
# that format, collate and match regular expressions are configured out
# (ICU's own UCONFIG_NO_* switches, written into the installed uconfig.h),
# and of ICU's data only the transliteration rules and the data they need are
# kept (the rest is some 30 MB that no part of the program uses); they are the
# same bytes as in the full data the Linux build reads, so both builds give
# the same result. The data is packed by the icupkg and genccode of Debian's
# icu-devtools, of the same ICU: nothing of ICU is built for this machine.
# Prints the install prefix (include/, lib/, share/licenses/). Progress goes
# to standard error.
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
# Off: formatting (number, date, message formats: a transliterator uses one
# only for its display name, which the program never asks for), collation
# and regular expressions.
switches=(UCONFIG_NO_FORMATTING UCONFIG_NO_COLLATION UCONFIG_NO_REGULAR_EXPRESSIONS)
# The items of ICU's data kept: the transliteration rules, and the tables
# their compilation looks up (names, normalisation, layout properties).
data_items=("translit/*" "root.res" "res_index.res" "pool.res" "icuver.res" "icustd.res" "nfkc.nrm"
            "nfkc_cf.nrm" "unames.icu" "ulayout.icu" "uemoji.icu")
# The data tools of this machine, of Debian's icu-devtools.
icupkg=$(command -v icupkg || echo /usr/sbin/icupkg)
genccode=$(command -v genccode || echo /usr/sbin/genccode)
tools_version=$(dpkg-query -W -f='${Version}' icu-devtools 2>/dev/null) && [ -x "$icupkg" ] && [ -x "$genccode" ] ||
  { echo "mingw-icu: icupkg and genccode (icu-devtools) are missing: run scripts/deps.sh" >&2; exit 1; }
key=$( { printf '%s\n' "${cross_options[@]}" "${switches[@]}" "${data_items[@]}" "$tools_version"
         "$cxx" --version | head -n 1; } | sha256sum | cut -c1-12)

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
# The data format is that of the major version: the tools must be of it.
tools_upstream=${tools_version#*:}
[ "${tools_upstream%%.*}" = "$major" ] ||
  { echo "mingw-icu: icu-devtools $tools_version cannot pack the data of ICU $version" >&2; exit 1; }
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

# A cross-build of ICU reads a few settings of a configuration for this
# machine (the files config/icucross.*, which name no tool the libraries
# need); only those are made, nothing is compiled for it.
host="$work/host"
mkdir -p "$host" "$work/cross/lib" "$work/cross/bin"
(cd "$host" && run host-configure.log "$src/configure" "${common_options[@]}" --with-data-packaging=archive)
run host-cross.log make -C "$host" config/icucross.mk config/icucross.inc

echo "mingw-icu: libraries for $triplet" >&2
defines=$(printf -- '-D%s=1 ' "${switches[@]}")
(cd "$work/cross" && run cross-configure.log env CC="$cc" CXX="$cxx" CPPFLAGS="$defines" CFLAGS=-O2 \
  CXXFLAGS="-O2 -std=c++17" "$src/configure" --host=$triplet --with-cross-build="$host" "${cross_options[@]}")
run cross-common.log make -C "$work/cross/common" -j "$jobs"
run cross-i18n.log make -C "$work/cross/i18n" -j "$jobs"

echo "mingw-icu: data" >&2
full="$src/data/in/icudt${major}l.dat"
run data-list.log "$icupkg" -l "$full" -o "$work/all-items.txt"
: >"$work/items.txt"
for item in "${data_items[@]}"; do
  # shellcheck disable=SC2053
  while read -r name; do [[ $name == $item ]] && echo "$name"; done <"$work/all-items.txt" >>"$work/items.txt"
done
grep -q '^translit/root.res$' "$work/items.txt" || { echo "mingw-icu: no transliteration rules in $full" >&2; exit 1; }
mkdir -p "$work/data/items/translit"
run data-extract.log "$icupkg" -d "$work/data/items" -x "$work/items.txt" "$full"
run data-pack.log "$icupkg" -s "$work/data/items" -a "$work/items.txt" new "$work/data/icudt${major}l.dat"
run data-code.log "$genccode" -a gcc-mingw64 -e "icudt${major}" -d "$work/data" "$work/data/icudt${major}l.dat"
run data-compile.log "$cc" -c -o "$work/data/icudt.o" "$work/data/icudt${major}l_dat.S"

mkdir -p "$work/install/include/unicode" "$work/install/lib" "$work/install/share/licenses/icu"
cp "$work/cross/lib/libsicuuc.a" "$work/cross/lib/libsicuin.a" "$work/install/lib/"
run data-archive.log "$triplet-ar" rcs "$work/install/lib/libsicudt.a" "$work/data/icudt.o"
cp "$src"/common/unicode/*.h "$src"/i18n/unicode/*.h "$work/install/include/unicode/"
# The switches the libraries were built with, for every program that uses
# them (as ICU's own installation writes them).
{ printf '#define %s 1\n' "${switches[@]}"; cat "$src/common/unicode/uconfig.h"; } \
  >"$work/install/include/unicode/uconfig.h"
cp "$unpacked/LICENSE" "$work/install/share/licenses/icu/LICENSE"
cp "$work/items.txt" "$work/install/share/licenses/icu/data-items.txt"
rm -rf "$prefix"
mv "$work/install" "$prefix"
echo "$prefix"
