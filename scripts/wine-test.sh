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
# Wine turns Windows names into Linux ones by the locale's character set:
# without a UTF-8 one, names outside the ANSI code page cannot be made.
export LC_ALL=C.UTF-8
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and installing them would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

# The layout check draws the window on Windows' own platform (Wine's, on X):
# an X server of the run's own, never the user's display. Its screen is one
# that is used at twice the scale: Windows shrinks a window larger than the
# screen, and the preview at 2x is wider than 1280 pixels.
exec 6< <(Xvfb -displayfd 1 -screen 0 2560x1600x24 -nolisten tcp 2>/dev/null & echo "$!")
read -r xvfb <&6
read -r -t 30 display <&6 || { echo "wine-test: Xvfb did not start (scripts/deps.sh installs xvfb)" >&2; exit 1; }
export DISPLAY=":$display"

# The session is started before CTest and kept up while it runs: a test that
# starts the first Wine process of a session can otherwise wait for the whole
# profile set-up, or hang until its time-out.
"$wineserver" -p
trap '"$wineserver" -k >/dev/null 2>&1 || true; kill "$xvfb" 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1
# The window's fonts, Arial and Courier New, are Windows' own: Wine stands
# in the Liberation fonts, which have their metrics (the widths the layout
# checks measure), under their names.
for font in "Arial=Liberation Sans" "Courier New=Liberation Mono" "Times New Roman=Liberation Serif"; do
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${font%%=*}" /t REG_SZ /d "${font#*=}" /f >/dev/null 2>&1
done

cd "$build"
# Under load Wine now and then fails to start a process at all (the test ends
# at once with no output): such a start is tried again, a failing test fails
# every time.
ctest --output-on-failure --timeout 300 --repeat until-pass:3 -j "$jobs"
