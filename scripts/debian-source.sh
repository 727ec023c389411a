#!/usr/bin/env bash
# Fetches and unpacks the Debian source package PACKAGE into DEST (which then
# holds PACKAGE-<version>/), through an apt configuration of its own: a
# sources list with deb-src lines for the running release and a state and
# cache directory under DEST. The system's apt configuration is left alone.
# Prints the unpacked directory. Needs apt-get and dpkg-source (dpkg-dev).
#   scripts/debian-source.sh PACKAGE DEST
set -euo pipefail
package=${1:?source package name}
dest=${2:?destination directory}

. /etc/os-release
codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
apt="$dest/.apt"
mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d"
cat >"$apt/sources.list" <<EOF
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename-updates main
EOF
options=(
  -o "Dir::Etc::SourceList=$apt/sources.list"
  -o "Dir::Etc::SourceParts=$apt/sources.list.d"
  -o "Dir::State=$apt"
  -o "Dir::State::Lists=$apt/lists"
  -o "Dir::Cache=$apt"
  -o "Dir::Cache::Archives=$apt/archives"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)"
)
apt-get "${options[@]}" -qq update >&2
# The newest version the release (with its updates) serves.
version=$(apt-get "${options[@]}" -qq source --print-uris "$package" 2>/dev/null |
          sed -n "s/.*[[:space:]]${package}_\([^[:space:]]*\)\.dsc[[:space:]].*/\1/p" | head -n 1)
[ -n "$version" ] || { echo "debian-source: no source package $package in $codename" >&2; exit 1; }
upstream=${version#*:}
upstream=${upstream%-*}
unpacked="$dest/$package-$upstream"
if [ ! -d "$unpacked" ]; then
  (cd "$dest" && apt-get "${options[@]}" -qq source "$package" >&2)
fi
[ -d "$unpacked" ] || { echo "debian-source: $package did not unpack to $unpacked" >&2; exit 1; }
echo "$unpacked"
