#!/usr/bin/env bash
# Checks the Debian packages the build and the tests need. As root with apt-get
# it installs what is missing; otherwise it prints the apt-get line and fails.
# With --bench it checks the peers `make bench` runs against instead; without
# them the benchmark leaves their rows out, so then it only prints the line.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libutf8proc-dev libxxhash-dev libtag1-dev libicu-dev
  qt6-base-dev qt6-base-private-dev libgl-dev fonts-liberation
  # the window's translations (lupdate, lrelease) and Qt's own, for its dialogs
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  xvfb xauth xdotool x11-apps imagemagick libx11-dev openbox
  libfuse3-dev fuse3
  id3v2 python3-mutagen eyed3 strace
  clang libclang-rt-14-dev cppcheck
  desktop-file-utils appstream man-db librsvg2-bin lintian dpkg-dev fakeroot file zsh fish
  g++-mingw-w64-x86-64-posix wine64 zip
  # Qt for mingw, built from Debian's source (scripts/mingw-qt.sh)
  debian-archive-keyring xz-utils perl ninja-build
)
optional=0
if [ "${1:-}" = "--bench" ]; then
  packages=(kid3-cli)
  optional=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  if [ "$optional" -eq 1 ]; then
    echo "Peers for the benchmark are missing; their rows are left out. Install them with:" >&2
    echo "  sudo $line" >&2
    exit 0
  fi
  echo "Missing build dependencies. Install them with:" >&2
  echo "  sudo $line" >&2
  exit 1
fi
