#!/usr/bin/env bash
# Checks the Debian packages a make target needs, and only those:
#   scripts/deps.sh [build|test|fuzz|bench|package|windows]...   (default: build)
# As root with apt-get it installs what is missing; otherwise it prints the
# apt-get line and fails. The peer taggers of `bench` are optional: without
# them the benchmark leaves their rows out, so for them alone it only prints
# the line.
set -euo pipefail

# The programs and their tests configure together (one build directory): the
# test libraries are part of a build.
build=(
  build-essential cmake pkg-config
  libcli11-dev nlohmann-json3-dev libutf8proc-dev libxxhash-dev libtag1-dev libicu-dev
  qt6-base-dev qt6-base-private-dev libgl-dev fonts-liberation
  googletest libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
  # lrelease compiles the window's translations; lupdate checks them
  qt6-l10n-tools
)
# What the tests run: a display, a window manager and X input for the real
# window; FUSE; the peer taggers; the checkers of the desktop files, manual
# pages and completions; the static checks; git for the source-tree test.
test=(
  xvfb xauth xdotool x11-apps imagemagick openbox
  libfuse3-dev fuse3
  id3v2 python3-mutagen eyed3 strace dosfstools
  desktop-file-utils appstream man-db zsh fish cppcheck git
)
# TagLib, built from Debian's source instrumented as the fuzz targets are
# (scripts/mingw-taglib.sh --fuzz, through scripts/debian-source.sh).
fuzz=(clang libclang-rt-14-dev dpkg-dev debian-archive-keyring xz-utils)
# The runs over a share with latency are a FUSE file system of the benchmark's own.
bench=(libfuse3-dev fuse3)
bench_peers=(kid3-cli)
# What scripts/ci-package.sh runs on the packages.
package=(dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db xvfb xauth xdotool)
# The cross-build needs the headers the Linux build takes (copied for mingw),
# GoogleTest's sources, and for Qt, TagLib and ICU for mingw, built from
# Debian's sources once (scripts/mingw-qt.sh, mingw-taglib.sh, mingw-icu.sh),
# the host's Qt tools (moc, rcc, uic, lrelease) and ICU's data tools (icupkg
# and genccode, which pack the ICU data kept); TagLib's
# and ICU's copyright files are their notices in the zip. Its tests run under
# Wine on a display of their own, in the window's fonts.
windows=(
  build-essential cmake make
  libcli11-dev nlohmann-json3-dev libxxhash-dev googletest libtag1-dev libicu-dev
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 zip
  qt6-base-dev icu-devtools dpkg-dev debian-archive-keyring xz-utils perl ninja-build
  xvfb xauth xdotool fonts-liberation unzip
  # the host's lrelease for the window's translations, and Qt's own
  # translations of its dialogs, which the zip carries
  qt6-l10n-tools qt6-translations-l10n
)

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(build)
packages=()
optional=()
for target in "${targets[@]}"; do
  case $target in
    build) packages+=("${build[@]}") ;;
    test) packages+=("${build[@]}" "${test[@]}") ;;
    fuzz) packages+=("${build[@]}" "${fuzz[@]}") ;;
    package) packages+=("${build[@]}" "${package[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    bench) packages+=("${build[@]}" "${bench[@]}"); optional+=("${bench_peers[@]}") ;;
    *) echo "scripts/deps.sh: unknown target '$target' (build, test, fuzz, bench, package, windows)" >&2; exit 2 ;;
  esac
done

is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
missing_required=0
for p in "${packages[@]}"; do
  case " ${missing[*]} " in *" $p "*) continue ;; esac
  if ! is_installed "$p"; then
    missing+=("$p")
    missing_required=1
  fi
done
for p in "${optional[@]}"; do
  case " ${missing[*]} " in *" $p "*) continue ;; esac
  is_installed "$p" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
else
  if [ "$missing_required" -eq 0 ]; then
    echo "Peers for the benchmark are missing; their rows are left out. Install them with:" >&2
    echo "  sudo $line" >&2
    exit 0
  fi
  echo "Missing packages for ${targets[*]}. Install them with:" >&2
  echo "  sudo $line" >&2
  exit 1
fi
