#!/usr/bin/env bash
# CI for the Debian package, as root on a Debian machine: a build without the
# test libraries, `make package`, lintian, then the package installed with
# apt-get, its programs run from their installed places, the window program
# started under Xvfb, and the package purged again, leaving nothing behind.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
work=$(mktemp -d)
xvfb_pid=
window_pid=

fail() { echo "ci-package: $*" >&2; exit 1; }

cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if dpkg-query -W -f='${Status}' varnello 2>/dev/null | grep -q 'install ok installed'; then
    apt-get purge -y -qq varnello >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

[ "$(id -u)" -eq 0 ] || fail "needs root to install the package"
scripts/deps.sh

echo "== The programs build without GoogleTest, Google Benchmark and the test tools"
# A disabled package that is still looked for fails the configure step.
cmake -S . -B "$work/notest" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON >/dev/null
cmake --build "$work/notest" -j "$JOBS" >/dev/null
[ -x "$work/notest/src/cli/varnello-cli" ] && [ -x "$work/notest/src/ui/varnello" ] ||
  fail "the build without tests made no programs"
[ ! -e "$work/notest/tests" ] || fail "the build without tests has tests"

echo "== make package"
make package BUILD_DIR="$BUILD_DIR" JOBS="$JOBS"
debs=("$BUILD_DIR"/varnello_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $BUILD_DIR, found: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "varnello_${version}_amd64.deb" ] || fail "unexpected package name $deb"
dpkg-deb -f "$deb" Depends | grep -q 'fonts-liberation' || fail "the package does not depend on fonts-liberation"

echo "== lintian"
# Pedantic and informational notes are shown; an error or a warning fails.
lintian --pedantic --display-info --fail-on error,warning "$deb"

echo "== apt-get install ./$deb"
apt-get install -y -qq "./$deb" >/dev/null
dpkg -L varnello >"$work/files"

export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"

[ "$(command -v varnello-cli)" = /usr/bin/varnello-cli ] || fail "varnello-cli is not installed in /usr/bin"
out=$(varnello-cli --version)
[ "$out" = "varnello-cli $version" ] || fail "varnello-cli --version says '$out', not 'varnello-cli $version'"

# A write and a read of one file.
head -c 4000 /dev/urandom >"$work/song.mp3"
out=$(varnello-cli write "$work/song.mp3" --artist Foo --title Bar --genre 17)
[ "$out" = "Tag has been written." ] || fail "write said: $out"
varnello-cli read --json "$work/song.mp3" | grep -q '"artist":"Foo"' || fail "read does not show the written artist"

# A batch of a small tree.
mkdir -p "$work/tree/sub"
head -c 4000 /dev/urandom >"$work/tree/Alpha - One.mp3"
head -c 4000 /dev/urandom >"$work/tree/sub/Beta - Two.MP3"
varnello-cli batch "$work/tree" --subdirs >"$work/batch.out"
[ "$(grep -c ' - Success$' "$work/batch.out")" -eq 2 ] || fail "batch: $(cat "$work/batch.out")"
varnello-cli read --json "$work/tree/sub/Beta - Two.MP3" | grep -q '"title":"Two"' ||
  fail "batch did not tag sub/Beta - Two.MP3"

# The manual pages, completions, desktop entry and metadata where the desktop looks for them.
man -w varnello >/dev/null && man -w varnello-cli >/dev/null || fail "man does not find the pages"
bash -c 'source /usr/share/bash-completion/completions/varnello-cli && complete -p varnello-cli' >/dev/null ||
  fail "the bash completion does not load"
desktop-file-validate /usr/share/applications/org.example.Varnello.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.example.Varnello.metainfo.xml >/dev/null

[ "$(command -v varnello)" = /usr/bin/varnello ] || fail "varnello is not installed in /usr/bin"
out=$(QT_QPA_PLATFORM=offscreen timeout 20 varnello --version) || fail "varnello --version failed: $out"
case $out in *"$version"*) ;; *) fail "varnello --version says '$out', without $version" ;; esac

echo "== The installed window program under Xvfb"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
varnello >"$work/window.log" 2>&1 &
window_pid=$!
# The desktop entry's StartupWMClass must find the window.
timeout 20 xdotool search --sync --class '^Varnello$' >/dev/null ||
  fail "no window of class Varnello: $(cat "$work/window.log")"
sleep 3
kill -0 "$window_pid" 2>/dev/null || fail "the window program ended: $(cat "$work/window.log")"
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
window_pid=
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
unset DISPLAY

echo "== apt-get purge varnello"
apt-get purge -y -qq varnello >/dev/null
if dpkg-query -W -f='${Status}' varnello 2>/dev/null | grep -q 'installed'; then
  fail "varnello is still known to dpkg: $(dpkg-query -W -f='${Status}' varnello)"
fi
# A path may stay only as a directory that another package owns, or holds files of others.
left=()
while IFS= read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  if [ -d "$path" ] && ! [ -L "$path" ]; then
    if dpkg-query -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; then
      continue
    fi
  fi
  left+=("$path")
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
echo "ci-package: the package $deb installs, runs and purges cleanly"
