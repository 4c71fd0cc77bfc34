#!/bin/bash
# Writes the icon strip of the widget tests as a 24-bit BMP: 2 icons x 2 rows of 6 x 6
# cells, each icon an image cell and its mask cell to the right (see yicon_testing.h).
# Usage: make_icon_strip.sh OUT
set -euo pipefail
out=$1
w=24 h=12
rowbytes=$((w * 3))   # 72: already a multiple of 4
size=$((54 + rowbytes * h))

byte() { printf "\\$(printf '%03o' "$1")"; }
le16() { byte $(($1 & 255)); byte $(($1 >> 8 & 255)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }

# The colour of pixel (x, y) as RRGGBB.
pixel() {
    local x=$1 y=$2
    local col=$((x / 6)) row=$((y / 6)) lx=$((x % 6)) ly=$((y % 6))
    local icon=$((col / 2)) mask=$((col % 2))
    local inner=0
    if ((lx >= 1 && lx <= 4 && ly >= 1 && ly <= 4)); then inner=1; fi
    if ((mask)); then
        # Black where opaque (the left half of the icon and the margins), white elsewhere.
        if ((inner && lx >= 3)); then echo FFFFFF; else echo 000000; fi
    elif ((!inner)); then
        echo FF00FF
    elif ((lx >= 3)); then
        echo FFFFFF
    else
        case $icon$row in
        00) echo FF0000 ;;
        01) echo 00FF00 ;;
        10) echo 0000FF ;;
        *) echo C0C000 ;;
        esac
    fi
}

{
    printf 'BM'; le32 $size; le32 0; le32 54
    le32 40; le32 $w; le32 $h; le16 1; le16 24; le32 0; le32 $((rowbytes * h)); le32 2835; le32 2835; le32 0; le32 0
    for ((y = h - 1; y >= 0; y--)); do
        for ((x = 0; x < w; x++)); do
            c=$(pixel $x $y)
            byte $((16#${c:4:2})); byte $((16#${c:2:2})); byte $((16#${c:0:2}))
        done
    done
} > "$out"
