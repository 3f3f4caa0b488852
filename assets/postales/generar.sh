#!/usr/bin/env bash
# Makes the demo postcards of the directory (directorio demo): small animated GIFs drawn with
# ImageMagick. Run it from anywhere; it writes beside itself.
set -euo pipefail
cd "$(dirname "$0")"

ancho=320
alto=240
fuente=DejaVu-Sans-Bold

# cuadro FONDO TEXTO DIBUJO... : one frame on stdout as MIFF.
cuadro() {
    local fondo=$1 texto=$2
    shift 2
    convert -size ${ancho}x${alto} "xc:$fondo" "$@" \
        -font "$fuente" -pointsize 26 -fill white -stroke '#00000080' -strokewidth 1 \
        -gravity south -annotate +0+14 "$texto" miff:-
}

# animar NOMBRE: frames on stdin, looping GIF out.
animar() {
    convert -delay 25 -loop 0 miff:- +dither -layers Optimize "$1.gif"
}

corazon() {
    for r in 40 50 60 50; do
        cuadro '#f7c6d0' 'Te quiero' -fill '#d0103a' -stroke none \
            -draw "circle $((160 - r / 2)),$((100 - r / 4)) $((160 - r / 2)),$((100 - r / 4 - r / 2))" \
            -draw "circle $((160 + r / 2)),$((100 - r / 4)) $((160 + r / 2)),$((100 - r / 4 - r / 2))" \
            -draw "polygon $((160 - r)),$((100 - r / 8)) $((160 + r)),$((100 - r / 8)) 160,$((100 + r))"
    done | animar corazon
}

rosa() {
    for a in 0 20 40 60; do
        cuadro '#fde2e4' 'Para ti' -fill '#2e7d32' -stroke none -draw 'rectangle 156,110 164,200' \
            -fill '#c2185b' -draw "translate 160,90 rotate $a ellipse 0,0 40,25 0,360" \
            -fill '#e91e63' -draw "translate 160,90 rotate $((a + 60)) ellipse 0,0 28,18 0,360"
    done | animar rosa
}

pastel() {
    for llama in '#ffb300' '#ff6f00' '#ffd54f' '#ff8f00'; do
        cuadro '#d7ccc8' 'Feliz cumpleaños' -fill '#8d6e63' -stroke none \
            -draw 'roundrectangle 90,110 230,180 10,10' -fill '#f8bbd0' \
            -draw 'roundrectangle 90,100 230,125 10,10' -fill '#fff59d' \
            -draw 'rectangle 155,60 165,100' -fill "$llama" -draw 'ellipse 160,50 7,12 0,360'
    done | animar pastel
}

globos() {
    for d in 0 8 16 8; do
        cuadro '#bbdefb' '¡A celebrar!' -stroke '#455a64' -draw "line 110,$((150 - d)) 160,200" \
            -draw "line 210,$((140 + d)) 160,200" -stroke none -fill '#e53935' \
            -draw "ellipse 110,$((110 - d)) 30,40 0,360" -fill '#fdd835' \
            -draw "ellipse 210,$((100 + d)) 30,40 0,360"
    done | animar globos
}

sol() {
    for g in 0 15 30 45; do
        cuadro '#81d4fa' 'Buen día, amigo' -fill '#ffca28' -stroke '#ffca28' -strokewidth 6 \
            -draw "translate 160,95 rotate $g line -75,0 75,0 line 0,-75 0,75" \
            -draw "translate 160,95 rotate $((g + 45)) line -75,0 75,0 line 0,-75 0,75" \
            -stroke none -draw 'circle 160,95 160,50'
    done | animar sol
}

estrella() {
    for s in 1.0 1.2 1.4 1.2; do
        cuadro '#283593' 'Eres una estrella' -fill '#ffee58' -stroke none \
            -draw "translate 160,100 scale $s,$s polygon 0,-50 12,-15 48,-15 19,6 30,40 0,19 -30,40 -19,6 -48,-15 -12,-15"
    done | animar estrella
}

for p in corazon rosa pastel globos sol estrella; do
    "$p"
done
ls -l ./*.gif
