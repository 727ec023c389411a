#!/usr/bin/env bash
# Runs the Windows build's tests (CTest starts each one under Wine) in a Wine
# profile inside the build directory, never the user's ~/.wine.
#   scripts/wine-test.sh BUILD_DIR JOBS
set -euo pipefail
build=${1:?build directory}
jobs=${2:-2}

# Debian's wine64 package keeps its programs outside PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

export WINEPREFIX="$(cd "$build" && pwd)/wine-profile"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and installing them would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
mkdir -p "$WINEPREFIX"

# The session is started before CTest and kept up while it runs: a test that
# starts the first Wine process of a session can otherwise wait for the whole
# profile set-up, or hang until its time-out.
"$wineserver" -p
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1

cd "$build"
# Under load Wine now and then fails to start a process at all (the test ends
# at once with no output): such a start is tried again, a failing test fails
# every time.
ctest --output-on-failure --timeout 300 --repeat until-pass:3 -j "$jobs"
