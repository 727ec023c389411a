#!/usr/bin/env bash
# Renders the application icon (assets/icon.svg) into the hicolor PNG sizes that
# are installed and compiled into the window program. Run it after changing the
# SVG and commit the PNGs it writes. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."

app_id=org.example.Varnello
sizes=(16 24 32 48 64 128 256)

for size in "${sizes[@]}"; do
  dir="data/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$dir"
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$dir/$app_id.png" assets/icon.svg
done
