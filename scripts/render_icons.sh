#!/usr/bin/env bash
# Renders the program's icon from its SVG into the PNG sizes of the hicolor theme, next to it in
# data/icons/hicolor/, and into data/icons/quillon.ico, the icon of the Windows program file. Run
# by hand after editing the SVG (needs rsvg-convert from librsvg2-bin and ImageMagick's convert)
# and commit what it renders: the build embeds it, so building needs no renderer.
set -euo pipefail
cd "$(dirname "$0")/../data/icons/hicolor"
svg=scalable/apps/io.github.quillon.Quillon.svg
pngs=()
for size in 16 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  pngs+=("${size}x${size}/apps/io.github.quillon.Quillon.png")
  rsvg-convert -w "$size" -h "$size" "$svg" -o "${pngs[-1]}"
done
convert "${pngs[@]}" ../quillon.ico
