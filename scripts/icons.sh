#!/usr/bin/env bash
# Draws the application icon's PNGs from its SVG (data/icons/org.brisquel.Brisquel.svg) into
# data/icons/hicolor/<size>x<size>/apps/. The PNGs are committed, so building needs no SVG
# renderer; run this again after changing the SVG (needs librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" org.brisquel.Brisquel.svg -o "hicolor/${size}x${size}/apps/org.brisquel.Brisquel.png"
done
