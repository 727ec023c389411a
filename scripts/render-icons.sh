#!/usr/bin/env bash
# Renders our SVG drawings into the PNGs that are installed and compiled into
# the window program: the application icon (assets/icon.svg) into the hicolor
# sizes, and every picture of the windows (the other assets/*.svg) at its own
# size in the device pixel ratios the window chooses from (1x, 1.5x, 2x, as
# assets/png/NAME@1.5x.png). The window draws only these PNGs: Qt's SVG module
# is not to be had for every system the program is built for. Run it after
# changing an SVG and commit the PNGs it writes (a packaging test compares
# them). Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."

app_id=org.example.Varnello
sizes=(16 24 32 48 64 128 256)
scales=(1 1.5 2)

for size in "${sizes[@]}"; do
  dir="data/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$dir"
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$dir/$app_id.png" assets/icon.svg
done

mkdir -p assets/png
for svg in assets/*.svg; do
  name=$(basename "$svg" .svg)
  [ "$name" = icon ] && continue
  # The drawing's own size is the size it has in the window, in pixels at 1x.
  width=$(sed -n 's/.*<svg[^>]* width="\([0-9]*\)".*/\1/p' "$svg" | head -n 1)
  height=$(sed -n 's/.*<svg[^>]* height="\([0-9]*\)".*/\1/p' "$svg" | head -n 1)
  [ -n "$width" ] && [ -n "$height" ] || { echo "render-icons: $svg has no width and height" >&2; exit 1; }
  for scale in "${scales[@]}"; do
    # Rounded as Qt rounds a size times a ratio, half away from zero.
    w=$(awk -v n="$width" -v s="$scale" 'BEGIN { printf "%d", n * s + 0.5 }')
    h=$(awk -v n="$height" -v s="$scale" 'BEGIN { printf "%d", n * s + 0.5 }')
    rsvg-convert --width "$w" --height "$h" --format png \
      --output "assets/png/$name@${scale}x.png" "$svg"
  done
done
