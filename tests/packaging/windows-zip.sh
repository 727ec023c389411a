#!/usr/bin/env bash
# The Windows zip, unpacked into an empty directory: every DLL that a program
# or plugin in it imports is in it or is Windows' own, every DLL in it is
# imported by something, and both programs start from there under Wine in a
# profile of their own (so nothing of the build directory can be found) -
# the window program on its real platform, in an X server of its own.
#   windows-zip.sh ZIP OBJDUMP WINE VERSION
set -euo pipefail
zip=${1:?zip} objdump=${2:?objdump} wine=${3:?wine} version=${4:?version}
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  WINEPREFIX="$work/profile" "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$zip")
dir="$work/unpacked/varnello-$version"
[ -d "$dir" ] || { echo "FAIL: the zip holds no varnello-$version/"; exit 1; }
for f in varnello.exe varnello-cli.exe README.md LICENSE platforms/qwindows.dll notices/Qt/LGPL-3.0-only.txt \
         notices/Qt/Qt-NOTICE.txt notices/Qt/copyright \
         translations/varnello_de.qm translations/varnello_fr.qm translations/varnello_es.qm \
         translations/varnello_ru.qm translations/qtbase_de.qm translations/qtbase_fr.qm \
         translations/qtbase_es.qm translations/qtbase_ru.qm; do
  [ -f "$dir/$f" ] || fail "$f is not in the zip"
done

# The programs and libraries shipped, and no others: every DLL among them is
# loaded when the window shows (checked below). The style is Fusion, which
# Qt6Widgets holds, and the pictures are PNG, which Qt6Gui reads itself: no
# style or image format plugin.
expected_binaries="libgcc_s_seh-1.dll
libstdc++-6.dll
libwinpthread-1.dll
platforms/qwindows.dll
qt6core.dll
qt6gui.dll
qt6widgets.dll
varnello-cli.exe
varnello.exe"
binaries=$(cd "$dir" && find . -type f \( -iname '*.dll' -o -iname '*.exe' \) | sed 's|^\./||' | tr 'A-Z' 'a-z' | sort)
[ "$binaries" = "$expected_binaries" ] ||
  fail "the zip's programs and libraries are not the expected ones:"$'\n'"$(diff <(echo "$expected_binaries") <(echo "$binaries"))"

# Explorer's icon and version information survive the stripping of the release.
for program in varnello.exe varnello-cli.exe; do
  if [ -f "$dir/$program" ] && ! grep -q ' \.rsrc ' <<<"$("$objdump" -h "$dir/$program")"; then
    fail "$program in the zip has no resources (icon, version)"
  fi
done

# An X server of the test's own, there before the profile's first Wine
# process, which makes the desktop every later window is drawn on.
exec 5< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb <&5
read -r -t 20 number <&5 || { fail "Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
export WINEPREFIX="$work/profile" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset WINEPATH QT_QPA_PLATFORM QT_PLUGIN_PATH
"$wine" wineboot --init >/dev/null 2>&1
# Windows' own DLLs, as Wine's profile holds them.
system=$(ls -1 "$WINEPREFIX/drive_c/windows/system32" | tr 'A-Z' 'a-z')

# What each binary imports, by name, in lower case.
imports() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'; }
shipped=$(cd "$dir" && ls -1 -- *.dll | tr 'A-Z' 'a-z' | sort)
needed=""
while IFS= read -r binary; do
  for dll in $(imports "$binary"); do
    if grep -qx -- "$dll" <<<"$shipped"; then
      needed+="$dll"$'\n'
    elif [[ "$dll" == api-ms-win-* || "$dll" == ext-ms-* ]]; then
      :  # an API set: Windows maps it onto its own DLLs
    elif ! grep -qx -- "$dll" <<<"$system"; then
      fail "${binary#"$dir"/} imports $dll, which is neither in the zip nor Windows' own"
    fi
  done
done < <(find "$dir" -name '*.exe' -o -name '*.dll')
# A DLL beside the programs that nothing imports is not needed (the plugins
# in their folders are loaded by name instead).
for dll in $shipped; do
  grep -qx -- "$dll" <<<"$needed" || fail "$dll is in the zip but nothing imports it"
done

cd "$dir"
out=$("$wine" ./varnello-cli.exe --version 2>&1) || fail "varnello-cli.exe --version failed: $out"
[ "$out" = "varnello-cli $version" ] || fail "varnello-cli.exe --version said: $out"
out=$(timeout 60 "$wine" ./varnello.exe --version 2>&1) || fail "varnello.exe --version failed: $out"
[ "$out" = "varnello $version" ] || fail "varnello.exe --version said: $out"

# The window on the windows platform: it shows the main window, which proves
# the platform plugin and every DLL loaded from the unpacked directory alone.
# Wine names each DLL it loads.
WINEDEBUG=-all,+loaddll "$wine" ./varnello.exe >"$work/window.log" 2>&1 &
window=$!
shown=0
for _ in $(seq 1 240); do
  if xdotool search --onlyvisible --name '^Varnello$' >/dev/null 2>&1; then
    shown=1
    break
  fi
  kill -0 "$window" 2>/dev/null || break
  sleep 0.5
done
[ "$shown" -eq 1 ] || fail "varnello.exe showed no main window: $(cat "$work/window.log")"
# What the window loaded from the unpacked directory, as paths in it.
loaded=$(sed -n 's/.*Loaded L"\(.*\)" at .*/\1/p' "$work/window.log" | sed 's|\\\\|/|g' | tr 'A-Z' 'a-z' |
         sed -n "s|.*/unpacked/varnello-$version/||p" | sort -u)
for dll in $(grep '\.dll$' <<<"$expected_binaries"); do
  grep -qx -- "$dll" <<<"$loaded" || fail "$dll is in the zip but the window did not load it"
done
kill "$window" 2>/dev/null || true
"$wineserver" -k 2>/dev/null || true
wait "$window" 2>/dev/null || true

if [ "$failures" -gt 0 ]; then
  echo "$failures checks of the zip failed"
  exit 1
fi
echo "the zip starts both programs from an empty directory"
