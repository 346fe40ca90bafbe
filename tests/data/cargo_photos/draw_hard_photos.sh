#!/usr/bin/env bash
# Draws the hard container photos of the recognition photo set with ImageMagick, into this folder:
#
#   skewed-blurred-<number>.jpg   the number across the door, its check digit boxed, photographed
#                                 at a slant, out of focus and grainy;
#   two-line-skewed-<number>.jpg  the owner code above the serial and boxed check digit, the door
#                                 seen from the side;
#   vertical-skewed-<number>.jpg  the number one character under the other, slanting, grainy.
#
# The file name holds the number as painted; every number's check digit is valid. The photos are
# committed: the tests and the benchmark read them as they stand, and only a change of the set
# runs this again (CONVERT names ImageMagick's convert where another one comes first on PATH).
set -euo pipefail

convert=${CONVERT:-convert}
folder=$(cd "$(dirname "$0")" && pwd)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
ink='rgb(28,28,30)'
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A light corrugated door, its ribs the given width apart.
door() {
    local width=$1 height=$2 rib=$3 out=$4
    "$convert" -size "${height}x$width" gradient:black-white -rotate -90 \
        -function Sinusoid "$((width / rib)),0,0.045,0.80" \
        -fill 'rgb(196,204,192)' -tint 100 "$out"
}

width_of() {
    "$convert" -font "$font" -pointsize "$1" label:"$2" -format %w info:
}

# The box around a check digit written after the text from the left of the baseline, reaching
# the given height above the baseline: -draw arguments.
check_digit_box() {
    local size=$1 left=$2 base=$3 text=$4 digit=$5 rise=$6
    local digitLeft=$((left + $(width_of "$size" "$text")))
    local right=$((digitLeft + $(width_of "$size" "$digit") + 4))
    echo "rectangle $((digitLeft - 8)),$((base - rise)) $right,$((base + 10))"
}

# The photo taken: turned by the angle, grain of the given strength, blurred by the sigma.
photograph() {
    local in=$1 angle=$2 grain=$3 blur=$4 seed=$5 out=$6
    "$convert" "$in" -background 'rgb(190,198,186)' -distort SRT "$angle" \
        -seed "$seed" -attenuate "$grain" +noise Gaussian -blur "0x$blur" \
        -colorspace sRGB -quality 82 "$out"
}

# The number in one line: owner code, serial and the check digit in its box.
skewed_blurred() {
    local number=$1 angle=$2 grain=$3 blur=$4 seed=$5
    local size=64 left=180 base=300
    local text="${number:0:4} ${number:4:6} "
    local box
    box=$(check_digit_box $size $left $base "$text" "${number:10:1}" 56)
    door 960 720 46 "$scratch/door.png"
    "$convert" "$scratch/door.png" -font "$font" -pointsize $size -fill "$ink" \
        -annotate "+$left+$base" "$text${number:10:1}" \
        -fill none -stroke "$ink" -strokewidth 4 \
        -draw "$box" \
        "$scratch/painted.png"
    photograph "$scratch/painted.png" "$angle" "$grain" "$blur" "$seed" \
        "$folder/skewed-blurred-$number.jpg"
}

# The owner code on its own line, the serial and boxed check digit under it, seen from the side.
two_line_skewed() {
    local number=$1 angle=$2 grain=$3 blur=$4 seed=$5
    local size=72 left=230 top=230 step=96
    local serial="${number:4:6} "
    local box
    box=$(check_digit_box $size $left $((top + step)) "$serial" "${number:10:1}" 62)
    door 960 720 52 "$scratch/door.png"
    "$convert" "$scratch/door.png" -font "$font" -pointsize $size -fill "$ink" \
        -annotate "+$left+$top" "${number:0:4}" \
        -annotate "+$left+$((top + step))" "$serial${number:10:1}" \
        -fill none -stroke "$ink" -strokewidth 4 \
        -draw "$box" \
        -stroke none -fill "$ink" -pointsize 44 -annotate "+$left+$((top + 2 * step + 10))" 45G1 \
        -virtual-pixel edge \
        -distort Perspective '0,0 0,40  960,0 960,0  960,720 960,720  0,720 0,680' \
        "$scratch/painted.png"
    photograph "$scratch/painted.png" "$angle" "$grain" "$blur" "$seed" \
        "$folder/two-line-skewed-$number.jpg"
}

# One character a line down a door post; the stack slants by the given pixels a line.
vertical_skewed() {
    local number=$1 slant=$2 grain=$3 blur=$4 seed=$5
    local size=56 left=330 top=78 step=80
    door 720 1000 40 "$scratch/door.png"
    local draw=()
    for ((i = 0; i < 11; ++i)); do
        draw+=(-annotate "+$((left + i * slant))+$((top + i * step))" "${number:i:1}")
    done
    "$convert" "$scratch/door.png" -font "$font" -pointsize $size -fill "$ink" "${draw[@]}" \
        "$scratch/painted.png"
    photograph "$scratch/painted.png" 0 "$grain" "$blur" "$seed" \
        "$folder/vertical-skewed-$number.jpg"
}

#              number       angle grain blur seed
skewed_blurred KRTU7819939  5.5   1.6   2.0  11
skewed_blurred DZAU7150195  -6    1.8   2.2  12
skewed_blurred CEXU0662313  7     1.5   2.4  13
skewed_blurred NEBU5281083  -4.5  2.0   2.0  14
skewed_blurred ECRU0177711  6     2.0   2.8  41
skewed_blurred TOLU1718099  -7    2.2   3.0  42
skewed_blurred VMAU7008877  8     2.0   2.6  43
skewed_blurred HJKU0780110  -5    2.4   3.2  44
skewed_blurred SMXU1777113  9     1.8   2.8  45
skewed_blurred LBTU1787814  -8    2.0   3.4  46

#               number       angle grain blur seed
two_line_skewed FAXU2107695  4     1.2   1.4  21
two_line_skewed PLVU6745781  -5    1.4   1.6  22
two_line_skewed OKSU7868288  6     1.2   1.5  23
two_line_skewed GRMU0929956  -3.5  1.5   1.4  24
two_line_skewed QPRU0187110  7     1.8   2.4  51
two_line_skewed IKNU8799910  -8    2.0   2.2  52
two_line_skewed AWEU7879817  9     1.6   2.6  53
two_line_skewed UGCU1119186  -7    2.0   2.8  54
two_line_skewed MEDU8198976  8     2.2   2.4  55
two_line_skewed ZOTU9191775  -9    1.8   3.0  56

#               number       slant grain blur seed
vertical_skewed WIRU2330860  5     1.2   1.2  31
vertical_skewed RAJU5549930  -6    1.4   1.3  32
vertical_skewed YTLU4136666  7     1.2   1.4  33
vertical_skewed BUNU6146206  -5    1.5   1.2  34
vertical_skewed PRFU1817170  9     1.6   1.8  61
vertical_skewed CHBU8179188  -10   1.8   1.6  62
vertical_skewed SLOU1889809  11    1.6   2.0  63
vertical_skewed NRTU7901887  -12   1.6   1.8  64
vertical_skewed KAPU0701713  10    2.0   1.6  65
vertical_skewed DROU7789085  -9    1.8   2.2  66
vertical_skewed WOKU2003326  3     1.4   1.6  71
vertical_skewed HEMU3460554  -3    1.5   1.8  72
vertical_skewed TAVU1830957  4     1.6   1.6  73
