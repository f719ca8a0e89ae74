#!/usr/bin/env bash
# Renders the program's icon from its SVG into the PNG sizes of the hicolor theme, next to it in
# data/icons/hicolor/. Run by hand after editing the SVG (needs rsvg-convert from librsvg2-bin)
# and commit the PNGs: the build embeds them as the windows' icon, so building needs no renderer.
set -euo pipefail
cd "$(dirname "$0")/../data/icons/hicolor"
svg=scalable/apps/io.github.quillon.Quillon.svg
for size in 16 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}x${size}/apps/io.github.quillon.Quillon.png"
done
