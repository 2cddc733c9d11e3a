#!/usr/bin/env bash
# Draws the program's icon (zhangfang-256.png) and its smaller sizes with
# ImageMagick 6 and the DejaVu Sans Bold font.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
  -fill '#1d6a86' -draw "roundrectangle 8,8 247,247 44,44" \
  -fill '#2b8fb3' -draw "roundrectangle 8,8 247,120 44,44" -draw "rectangle 8,80 247,120" \
  -fill '#1d6a86' -draw "rectangle 8,120 247,140" \
  -fill white -stroke '#0c3646' -strokewidth 5 -draw "roundrectangle 44,44 196,212 12,12" \
  -stroke '#c0392b' -strokewidth 5 -draw "line 74,48 74,208" \
  -stroke '#7fa7b8' -strokewidth 4 -draw "line 88,84 176,84" -draw "line 88,112 176,112" \
  -draw "line 88,140 150,140" -draw "line 88,168 130,168" \
  -fill '#f2c230' -stroke '#9c7300' -strokewidth 6 -draw "circle 178,178 178,230" \
  -stroke none -fill '#8e1b12' -font DejaVu-Sans-Bold -pointsize 66 -gravity NorthWest -annotate +157+141 '¥' \
  zhangfang-256.png
for s in 64 48 32 16; do
  convert zhangfang-256.png -filter Lanczos -resize ${s}x${s} zhangfang-$s.png
done
