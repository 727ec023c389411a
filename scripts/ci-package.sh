#!/usr/bin/env bash
# CI for the Debian packages, as root on a Debian machine: a build without the
# test libraries, `make package`, lintian on both packages, then varnello-cli
# installed alone with apt-get, its program run from its installed place, the
# window program's package installed beside it and started under Xvfb, each
# purged in turn, leaving nothing behind.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
work=$(mktemp -d)
xvfb_pid=
window_pid=

fail() { echo "ci-package: $*" >&2; exit 1; }

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  for package in varnello varnello-cli; do
    if installed "$package"; then
      apt-get -o DPkg::Lock::Timeout=900 purge -y -qq "$package" >/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

[ "$(id -u)" -eq 0 ] || fail "needs root to install the packages"
scripts/deps.sh package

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
cli_debs=("$BUILD_DIR"/varnello-cli_*_amd64.deb)
window_debs=("$BUILD_DIR"/varnello_*_amd64.deb)
[ ${#cli_debs[@]} -eq 1 ] && [ -f "${cli_debs[0]}" ] || fail "expected one varnello-cli package in $BUILD_DIR, found: ${cli_debs[*]}"
[ ${#window_debs[@]} -eq 1 ] && [ -f "${window_debs[0]}" ] || fail "expected one varnello package in $BUILD_DIR, found: ${window_debs[*]}"
cli_deb=${cli_debs[0]}
window_deb=${window_debs[0]}
version=$(dpkg-deb -f "$cli_deb" Version)
[ "$(basename "$cli_deb")" = "varnello-cli_${version}_amd64.deb" ] || fail "unexpected package name $cli_deb"
[ "$(basename "$window_deb")" = "varnello_${version}_amd64.deb" ] || fail "unexpected package name $window_deb"
[ "$(dpkg-deb -f "$window_deb" Version)" = "$version" ] || fail "the two packages differ in version"
# The command-line program needs no Qt; the window program needs the
# command-line one of its own version (for undo) and its font.
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
case $cli_depends in *qt* | *Qt* | *fonts-*) fail "varnello-cli depends on the window's libraries: $cli_depends" ;; esac
window_depends=$(dpkg-deb -f "$window_deb" Depends)
case $window_depends in *"varnello-cli (= $version)"*) ;; *) fail "varnello does not depend on varnello-cli (= $version): $window_depends" ;; esac
case $window_depends in *fonts-liberation*) ;; *) fail "varnello does not depend on fonts-liberation: $window_depends" ;; esac
# Each ships what the other does not.
dpkg-deb -c "$cli_deb" | grep -q ' ./usr/bin/varnello$' && fail "varnello-cli holds the window program"
dpkg-deb -c "$window_deb" | grep -q ' ./usr/bin/varnello-cli$' && fail "varnello holds varnello-cli"

echo "== lintian"
# Pedantic and informational notes are shown; an error or a warning fails.
lintian --pedantic --display-info --fail-on error,warning "$cli_deb" "$window_deb"

export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"

# Every path a package installed is gone after its purge, but a directory that
# another package owns or that holds files of others.
left_after_purge() {
  local files=$1 left=() path
  while IFS= read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    if [ -d "$path" ] && ! [ -L "$path" ]; then
      if dpkg-query -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; then
        continue
      fi
    fi
    left+=("$path")
  done <"$files"
  [ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
}

echo "== apt-get install ./$cli_deb, alone"
apt-get -o DPkg::Lock::Timeout=900 install -y -qq "./$cli_deb" >/dev/null
installed varnello && fail "installing varnello-cli brought the window program"
dpkg -L varnello-cli >"$work/cli-files"

[ "$(command -v varnello-cli)" = /usr/bin/varnello-cli ] || fail "varnello-cli is not installed in /usr/bin"
ldd /usr/bin/varnello-cli | grep -q 'libQt' && fail "varnello-cli links Qt: $(ldd /usr/bin/varnello-cli)"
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

# A selection from find is one run.
find "$work/tree" -name '*.mp3' -print0 -o -name '*.MP3' -print0 |
  varnello-cli write --album Box --files-from - -0 >/dev/null
varnello-cli history | head -1 | grep -q '2 files' || fail "write --files-from was not one run: $(varnello-cli history | head -1)"

# The documents where --help and the manual page say they are.
doc=$(varnello-cli read --help | grep -o '/usr/share/doc/varnello-cli/[^ )]*json.md' | head -1)
[ -n "$doc" ] && [ -f "$doc" ] || fail "read --help names '$doc', which is not installed"
[ -f /usr/share/doc/varnello-cli/README.md ] || fail "the README is not installed"
zcat /usr/share/man/man1/varnello-cli.1.gz | grep -q "$doc" || fail "the manual page does not name $doc"
grep -q '^Files: third-party/CLI11/\*$' /usr/share/doc/varnello-cli/copyright ||
  fail "the copyright file of varnello-cli lacks the notice of CLI11, which it has compiled in"

# The manual page and the completions where the shells look for them.
man -w varnello-cli >/dev/null || fail "man does not find varnello-cli(1)"
bash -c 'source /usr/share/bash-completion/completions/varnello-cli && complete -p varnello-cli' >/dev/null ||
  fail "the bash completion does not load"

echo "== apt-get install ./$window_deb"
apt-get -o DPkg::Lock::Timeout=900 install -y -qq "./$window_deb" >/dev/null
dpkg -L varnello >"$work/window-files"
man -w varnello >/dev/null || fail "man does not find varnello(1)"
desktop-file-validate /usr/share/applications/org.example.Varnello.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.example.Varnello.metainfo.xml >/dev/null
[ -f /usr/share/doc/varnello/copyright ] || fail "varnello has no copyright file"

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

echo "== apt-get purge varnello: varnello-cli stays and works"
apt-get -o DPkg::Lock::Timeout=900 purge -y -qq varnello >/dev/null
installed varnello && fail "varnello is still installed"
left_after_purge "$work/window-files"
installed varnello-cli || fail "purging varnello took varnello-cli with it"
varnello-cli read "$work/song.mp3" >/dev/null || fail "varnello-cli does not run after the purge of varnello"

echo "== apt-get purge varnello-cli"
apt-get -o DPkg::Lock::Timeout=900 purge -y -qq varnello-cli >/dev/null
for package in varnello varnello-cli; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then
    fail "$package is still known to dpkg: $(dpkg-query -W -f='${Status}' "$package")"
  fi
done
left_after_purge "$work/cli-files"
echo "ci-package: the packages $cli_deb and $window_deb install, run and purge cleanly"
