#!/usr/bin/env bash
# Makes panel/icon_client.ico: a rounded blue tile with a white speech bubble
# holding a bold "Q", at 16, 24, 32, 48, 64 and 256 pixels. Needs ImageMagick
# and fonts-dejavu-core.
# Usage: tools/make-icon.sh [output]   (default: panel/icon_client.ico)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/panel/icon_client.ico}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# Drawn once at 256 px, then scaled down for each size the .ico carries.
convert -size 256x256 xc:none \
  -fill '#0d47a1' -draw 'roundrectangle 8,8 248,248 48,48' \
  -fill white -draw 'roundrectangle 44,52 212,176 36,36' \
  -draw 'polygon 84,170 84,214 128,170' \
  -fill '#0d47a1' -font "$font" -pointsize 120 -gravity north -annotate +0+44 'Q' \
  -depth 8 "$work/icon-256.png"
sizes=()
for s in 16 24 32 48 64; do
  convert "$work/icon-256.png" -filter Lanczos -resize "${s}x${s}" "$work/icon-$s.png"
  sizes+=("$work/icon-$s.png")
done
convert "${sizes[@]}" "$work/icon-256.png" "$out"
echo "wrote $out ($(stat -c %s "$out") bytes)"
