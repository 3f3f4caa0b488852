#!/bin/bash
# Makes every picture and sound of Parlanza from nothing but drawing commands, so that they
# can be changed and made again. Run it from anywhere; it rewrites img/ and sonidos/ beside
# itself. The output is the same on every run (no dates in the PNGs, fixed seeds for sox).
#
# Needs ImageMagick, sox and the DejaVu fonts (Debian: imagemagick sox fonts-dejavu-core).
set -euo pipefail

cd "$(dirname "$0")"
CONVERT=/usr/bin/convert
FUERTE=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# Parlanza's colours.
CLARO='#FFC080'   # light orange
NARANJA='#FF8000' # orange
AZUL='#0000C0'    # blue
TINTA='#3A2A20'   # eyes

# Everything is drawn four times larger and scaled down, which smooths the small pictures.
# guardar SALIDA ANCHO ALTO [convert arguments drawing on a canvas four times as large...]
guardar() {
    local salida=$1 ancho=$2 alto=$3
    shift 3
    mkdir -p "$(dirname "$salida")"
    "$CONVERT" -size $((ancho * 4))x$((alto * 4)) xc:none "$@" \
        -filter Lanczos -resize "${ancho}x${alto}!" -strip \
        -define png:exclude-chunks=date,time "PNG32:$salida"
}

# --- Contact pictures: ten friendly faces on coloured tiles (drawn at 128 x 128) ---------

# The part of the hair drawn behind the head.
pelo_detras() {
    case $1 in
    largo) echo "roundrectangle 30,32 98,104 26,26" ;;
    cola) echo "ellipse 100,70 13,24 0,360" ;;
    rizos) echo "circle 36,52 36,36 circle 92,52 92,36 circle 38,74 38,60 circle 90,74 90,60" ;;
    *) echo "" ;;
    esac
}

# The part of the hair drawn over the head.
pelo_delante() {
    case $1 in
    corto | largo | cola) echo "path 'M 33,58 C 30,22 98,22 95,58 C 84,40 62,36 33,58 Z'" ;;
    mono) echo "path 'M 33,58 C 30,22 98,22 95,58 C 84,40 62,36 33,58 Z' circle 64,20 64,8" ;;
    punta) echo "polygon 34,54 36,24 48,34 54,16 64,30 74,16 80,34 92,24 94,54 80,40 48,40" ;;
    rizos) echo "circle 44,36 44,22 circle 64,30 64,16 circle 84,36 84,22 circle 36,48 36,38 circle 92,48 92,38" ;;
    gorra) echo "path 'M 32,50 C 32,18 96,18 96,50 Z' roundrectangle 58,42 112,52 5,5 circle 64,22 64,18" ;;
    barba) echo "path 'M 36,50 C 36,26 92,26 92,50 C 80,38 48,38 36,50 Z' path 'M 35,62 C 36,100 92,100 93,62 C 86,78 42,78 35,62 Z'" ;;
    *) echo "" ;;
    esac
}

# cara SALIDA FONDO PIEL PELO PEINADO CAMISA GAFAS (drawn at 128 x 128)
cara() {
    local salida=$1 fondo=$2 piel=$3 pelo=$4 peinado=$5 camisa=$6 gafas=$7
    local dibujo="
        fill '$fondo' roundrectangle 4,4 123,123 24,24
        fill '$pelo' $(pelo_detras "$peinado")
        fill '$camisa' ellipse 64,132 46,36 0,360
        fill '$piel' rectangle 56,80 72,100
        fill '$piel' circle 64,60 64,30
        fill '$piel' circle 34,62 34,54 circle 94,62 94,54
        fill '$pelo' $(pelo_delante "$peinado")
        fill '#FF9A9A' fill-opacity 0.6 circle 46,74 46,69 circle 82,74 82,69 fill-opacity 1
        fill '$TINTA' circle 53,62 53,57 circle 75,62 75,57
        fill white circle 55,60 55,58.5 circle 77,60 77,58.5
        fill '#B03A2E' path 'M 52,74 Q 64,92 76,74 Z'"
    if [ "$gafas" = si ]; then
        dibujo+=" fill white fill-opacity 0.3 stroke '#1B1B1B' stroke-width 3
            circle 53,62 53,51 circle 75,62 75,51 line 63,60 65,60"
    fi
    guardar "$salida" 32 32 -draw "$dibujo"
}

#    file                    tile       skin       hair       style  shirt      glasses
cara img/contactos/1.png  '#8FD3F4' '#F6C9A0' '#5B3A1E' corto  "$NARANJA" no
cara img/contactos/2.png  '#FFD6E8' '#F1C27D' '#2B1B12' largo  '#6A5ACD' no
cara img/contactos/3.png  '#C8F0C0' '#8D5524' '#1A1A1A' rizos  '#F4D03F' no
cara img/contactos/4.png  "$CLARO"  '#FFDBB4' '#E8B04A' mono   '#2E86C1' no
cara img/contactos/5.png  '#D9D2F5' '#C68642' '#3B2314' barba  '#27AE60' no
cara img/contactos/6.png  '#FFF1A8' '#F6C9A0' '#C0392B' cola   '#8E44AD' no
cara img/contactos/7.png  '#B8E2F2' '#E0AC69' '#4A2C17' punta  '#E74C3C' si
cara img/contactos/8.png  '#FAD7B5' '#FFDBB4' "$AZUL"   gorra  '#16A085' no
cara img/contactos/9.png  '#D5F5E3' '#F1C27D' '#7F7F7F' corto  '#34495E' si
cara img/contactos/10.png '#F9CFCF' '#8D5524' '#2B1B12' largo  "$NARANJA" si

# --- The logo: a blue bubble answering an orange one, in a 100 x 100 box -----------------
# logo PUNTOS: MVG for the logo; PUNTOS is how many of the orange bubble's three dots are lit.
logo() {
    local puntos=$1 dibujo i
    dibujo="
        fill '$AZUL' roundrectangle 38,8 94,50 14,14 polygon 76,46 90,64 64,48
        stroke white stroke-width 4 stroke-linecap round
        line 50,22 82,22 line 50,34 72,34 stroke none
        fill '$NARANJA' stroke white stroke-width 6
        roundrectangle 6,34 70,82 16,16 polygon 18,76 10,96 38,78
        stroke none roundrectangle 6,34 70,82 16,16 polygon 18,76 10,96 38,78"
    for i in 1 2 3; do
        if [ "$i" -le "$puntos" ]; then dibujo+=" fill white"; else dibujo+=" fill '$CLARO'"; fi
        dibujo+=" circle $((8 + 15 * i)),58 $((8 + 15 * i)),52"
    done
    echo "$dibujo"
}

# en X Y ESCALA MVG: the MVG moved to X,Y and scaled.
en() { echo "push graphic-context translate $1,$2 scale $3,$3 $4 pop graphic-context"; }

# A soft tile behind the larger pictures.
azulejo() {
    echo "fill '$CLARO' roundrectangle 0,0 $(($1 - 1)),$(($2 - 1)) 28,28
          fill white fill-opacity 0.55 roundrectangle 10,10 $(($1 - 11)),$(($2 / 2)) 20,20
          fill-opacity 1"
}

# --- Tray icons, 32 x 32 on a transparent ground (drawn at 128 x 128) -------------------
# The call frames 0-2 shake the bubble and send out more and more sound waves; 0 is also
# the resting icon. The message frames 3-5 open an envelope and raise its letter.
burbuja() {
    local giro=$1
    echo "push graphic-context translate 42,50 rotate $giro translate -42,-50
          fill '$AZUL' roundrectangle 2,18 82,82 22,22 polygon 14,74 8,114 46,78
          fill '$NARANJA' roundrectangle 8,24 76,76 17,17 polygon 20,72 16,102 40,76
          fill white circle 26,50 26,43 circle 42,50 42,43 circle 58,50 58,43
          pop graphic-context"
}
onda() { # onda RADIO: one sound wave, an arc around the bubble's right side
    awk -v r="$1" -v c="$AZUL" 'BEGIN {
        a = 42 * atan2(0, -1) / 180; x = 66 + r * cos(a)
        printf "fill none stroke \x27%s\x27 stroke-width 8 stroke-linecap round ", c
        printf "path \x27M %.1f,%.1f A %d,%d 0 0 1 %.1f,%.1f\x27", x, 48 - r * sin(a), r, r, x, 48 + r * sin(a)
    }'
}
guardar img/bandeja/0.png 32 32 -draw "$(burbuja 0)"
guardar img/bandeja/1.png 32 32 -draw "$(burbuja -7) $(onda 32)"
guardar img/bandeja/2.png 32 32 -draw "$(burbuja 7) $(onda 32) $(onda 50)"

sobre() { # sobre ALTURA_CARTA ABIERTO: the envelope; the letter's top at ALTURA_CARTA
    local carta=$1 abierto=$2 dibujo=""
    if [ "$abierto" = si ]; then
        dibujo+="fill '$NARANJA' stroke '$AZUL' stroke-width 6 stroke-linejoin round
                 polygon 8,50 64,12 120,50
                 fill white roundrectangle 22,$carta 106,100 6,6
                 stroke '$AZUL' stroke-width 5 stroke-linecap round
                 line 34,$((carta + 14)) 94,$((carta + 14)) line 34,$((carta + 28)) 84,$((carta + 28))"
    fi
    dibujo+=" fill '$CLARO' stroke '$AZUL' stroke-width 6 stroke-linejoin round
              roundrectangle 8,50 120,116 8,8"
    if [ "$abierto" = si ]; then
        dibujo+=" fill none polyline 8,116 64,78 120,116"
    else
        dibujo+=" fill '$NARANJA' polygon 8,52 64,92 120,52"
    fi
    echo "$dibujo"
}
estrella() {
    echo "fill '$AZUL' stroke white stroke-width 3
          polygon 104,4 109,18 124,18 112,27 117,41 104,32 91,41 96,27 84,18 99,18"
}
guardar img/bandeja/3.png 32 32 -draw "$(sobre 0 no)"
guardar img/bandeja/4.png 32 32 -draw "$(sobre 34 si)"
guardar img/bandeja/5.png 32 32 -draw "$(sobre 10 si) $(estrella)"

# --- Splash frames, 100 x 103 (drawn at 400 x 412) --------------------------------------
# Frame 0 is the still logo; 1-6 light the dots one by one while a small ball circles it.
bola() { # bola PASO: the circling ball at the step's sixth of a turn
    awk -v paso="$1" -v c="$AZUL" 'BEGIN {
        a = (-90 + 60 * (paso - 1)) * atan2(0, -1) / 180
        x = 200 + 176 * cos(a); y = 206 + 176 * sin(a)
        printf "fill \x27%s\x27 stroke white stroke-width 6 circle %.1f,%.1f %.1f,%.1f", c, x, y, x + 18, y
    }'
}
guardar img/intro/0.png 100 103 -draw "$(azulejo 400 412) $(en 65 66 2.7 "$(logo 3)")"
for paso in 1 2 3 4 5 6; do
    guardar "img/intro/$paso.png" 100 103 \
        -draw "$(azulejo 400 412) $(en 65 66 2.7 "$(logo $(((paso - 1) % 4)))") $(bola $paso)"
done

# --- Header picture of the main window, 100 x 103 (drawn at 400 x 412) ------------------
guardar img/cabecera.png 100 103 \
    -draw "$(azulejo 400 412) $(en 60 14 2.8 "$(logo 3)")" \
    -font "$FUERTE" -pointsize 68 -fill "$AZUL" -gravity south -annotate +0+22 Parlanza

# --- About picture, 211 x 171 (drawn at 844 x 684) --------------------------------------
guardar img/acerca.png 211 171 \
    -draw "fill '$NARANJA' roundrectangle 0,0 843,683 36,36
           fill '$CLARO' fill-opacity 0.6 circle 700,80 700,-120 circle 120,640 120,480
           fill-opacity 1 $(en 292 28 2.6 "$(logo 3)")" \
    -font "$FUERTE" -gravity north \
    -pointsize 96 -fill "$AZUL" -annotate +0+292 Parlanza \
    -pointsize 48 -fill white -annotate +0+410 'Charla directa entre amigos' \
    -pointsize 40 -annotate +0+480 'Versión 1.0' \
    -pointsize 36 -fill "$AZUL" -annotate +0+566 'Quorvex' \
    -pointsize 32 -fill white -annotate +0+614 'Soluciones creativas en el web'

# --- Window icons, 32 x 32 (drawn at 128 x 128) -----------------------------------------
guardar img/iconos/sock.png 32 32 -draw "$(en 0 4 1.28 "$(logo 3)")"
guardar img/iconos/registrar.png 32 32 \
    -draw "fill '$NARANJA' stroke white stroke-width 4 circle 52,38 52,10
           ellipse 52,112 44,40 180,360
           fill '$AZUL' circle 96,92 96,62 stroke white stroke-width 10 stroke-linecap butt
           line 96,74 96,110 line 78,92 114,92"

# --- Sounds: mono, 22050 Hz, 16 bits --------------------------------------------------------
# nota SALIDA INICIO DURACION TIPO NOTA: one note, silent until INICIO seconds, fading out.
nota() {
    sox -R -n -r 22050 -c 1 -b 16 "$1" synth "$3" $4 "$5" fade q 0.01 fade l 0 "$3" "$3" pad "$2"
}
# mezclar SALIDA NOTA...: the notes played together, softened, a little below full scale.
mezclar() {
    local salida=$1
    shift
    mkdir -p "$(dirname "$salida")"
    sox -R -m "$@" -b 16 "$salida" lowpass 3000 gain -n -3
}

# The ring: a harp rising twice through an E major chord, about a second.
ring=()
for vuelta in 0 1; do
    i=0
    for n in E5 G#5 B5 E6; do
        ring+=("$TMP/ring$vuelta$i.wav")
        nota "$TMP/ring$vuelta$i.wav" "$(awk "BEGIN { print $vuelta * 0.48 + $i * 0.08 }")" 0.45 pluck $n
        i=$((i + 1))
    done
done
mezclar sonidos/llaman.wav "${ring[@]}"

# The message: a two-note chime, falling a fourth.
nota "$TMP/men0.wav" 0 0.45 sine E6
nota "$TMP/men1.wav" 0.12 0.45 sine B5
mezclar sonidos/mensaje.wav "$TMP/men0.wav" "$TMP/men1.wav"
