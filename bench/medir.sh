#!/usr/bin/env bash
# Every benchmark in one run, then one table of the figures beside their goals:
#
# - the directory under wrk against nginx (bench/directorio/bench.sh), SQLite and PostgreSQL;
# - the client's start-up with 1,000 contacts and its memory afterwards (bench/arranque);
# - chat latency between two clients on loopback, from Enter in one chat window to the line
#   painted in the other's (bench/charla, "latencia");
# - the processor time of one idle client with ten chat windows open (bench/charla, "reposo"),
#   read from /proc as user plus system time.
#
#   bench/medir.sh
#
# Builds what it needs, optimised with debugging symbols, into CONSTRUCCION (build-bancos)
# when missing. Settings: DURACION (each wrk run, 10s), LINEAS (chat lines, 1000), SEGUNDOS
# (idle time measured, 60). Everything runs on 127.0.0.0/8 and everything started here is
# stopped on the way out. The figures are of this machine as it is: other work on it shows.
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
construccion=$(realpath -m "${CONSTRUCCION:-build-bancos}")
lineas=${LINEAS:-1000}
segundos=${SEGUNDOS:-60}

# shellcheck source-path=SCRIPTDIR source=../scripts/escena.sh
source scripts/escena.sh

tmp=$(mktemp -d)
terminar() {
    escena_parar
    rm -rf "$tmp"
}
trap terminar EXIT
trap 'exit 130' INT TERM

# paso ARCHIVO ORDEN...: runs ORDEN in the background, its output in ARCHIVO, and waits for
# it, so that a signal to this script reaches the trap at once; then shows what it said on
# its error output.
paso() {
    local archivo=$1 r=0
    shift
    escena_lanzar "$archivo" "$archivo.err" "$@"
    wait "$ESCENA_PID" || r=$?
    if [ -s "$archivo.err" ]; then sed 's/^/  /' "$archivo.err" >&2; fi
    return "$r"
}

echo "Compilando en $construccion ..."
if [ ! -f "$construccion/build.ninja" ]; then
    cmake -S . -B "$construccion" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$tmp/cmake.log" ||
        { cat "$tmp/cmake.log" >&2; exit 1; }
fi
cmake --build "$construccion" -j2 --target directorio arranque charla >"$tmp/cmake.log" ||
    { cat "$tmp/cmake.log" >&2; exit 1; }
bin=$construccion/bin
# The clients run without a display; Qt wants a private runtime folder.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "Directorio contra nginx (wrk) ..."
paso "$tmp/directorio.txt" bench/directorio/bench.sh "$bin"

echo "Arranque con 1.000 contactos ..."
paso "$tmp/arranque.txt" "$construccion/bench/arranque/arranque" 1000

# A directory of its own with the sample users for the two clients.
"$bin/directorio" demo --base "$tmp/d.db" >/dev/null
escena_directorio "$bin" "$tmp/d.db" "$tmp/directorio.log"
charla=$construccion/bench/charla/charla

echo "Latencia de la charla ($lineas líneas) ..."
paso "$tmp/charla.txt" "$charla" latencia "$ESCENA_DIRECTORIO" \
    "$(escena_puerto_libre 127.0.0.2 127.0.0.3)" "$lineas"

echo "Reposo con 10 charlas abiertas ($segundos s) ..."
# Ten contacts on line, each at an address of its own.
fec=$(date +%d%m%Y).txt
contactos=()
direcciones=(127.0.0.2)
for i in $(seq 10); do
    nick=par$i ip=127.0.0.$((10 + i))
    curl -sf -d "nick=$nick&nombres=Par $i&email=$nick@parlanza.example&tel=&ciudad=Lima&pais=Peru&paswd=par$i" \
        "$ESCENA_DIRECTORIO/cgi-bin/regnick.pl" >/dev/null
    curl -sf -d "nick=$nick&paswd=par$i" "$ESCENA_DIRECTORIO/cgi-bin/valida.pl" >/dev/null
    [ "$(curl -sf -d "nick=$nick&ip=$ip&fec=$fec" "$ESCENA_DIRECTORIO/cgi-bin/addnick.pl")" = Ok ] ||
        { echo "No se pudo dar de alta a $nick" >&2; exit 1; }
    contactos+=("$nick=$ip")
    direcciones+=("$ip")
done
escena_lanzar "$tmp/reposo.txt" "$tmp/reposo.err" "$charla" reposo "$ESCENA_DIRECTORIO" \
    "$(escena_puerto_libre "${direcciones[@]}")" "${contactos[@]}"
reposo=$ESCENA_PID
_listo() { grep -q '^listo' "$1"; }
escena_esperar 120 "el cliente con diez charlas" _listo "$tmp/reposo.txt" ||
    { cat "$tmp/reposo.err" >&2; exit 1; }
# Processor time so far, user plus system, in clock ticks (fields 14 and 15).
tics() {
    local c
    read -r -a c <"/proc/$reposo/stat"
    echo $((c[13] + c[14]))
}
t0=$EPOCHREALTIME c0=$(tics)
sleep "$segundos"
t1=$EPOCHREALTIME c1=$(tics)
kill "$reposo"
wait "$reposo" 2>/dev/null || true
reposo_pct=$(awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" \
    'BEGIN {printf "%.2f", 100 * c / hz / (t1 - t0)}')

# --- The table ---
si() { if awk "BEGIN {exit !($1)}"; then echo sí; else echo no; fi; }
# fila MEDIDA VALOR META CUMPLE, in columns counted in characters, not bytes.
anchos=(52 46 28)
fila() {
    local i linea=
    for i in 0 1 2; do
        linea+=$1$(printf '%*s' $((anchos[i] - ${#1} + 1)) '')
        shift
    done
    linea+=$1
    echo "${linea%"${linea##*[! ]}"}"
}
# valor ARCHIVO EXPRESION: the first capture of a sed expression in ARCHIVO.
valor() { sed -n "s/$2/\1/p" "$1" | head -n1; }

echo
fila Medida Valor Meta Cumple
raya() { printf '%*s' "$1" '' | tr ' ' -; }
fila "$(raya "${anchos[0]}")" "$(raya "${anchos[1]}")" "$(raya "${anchos[2]}")" ------
while read -r base c guion rps p99 ngx vs _; do
    case $base in sqlite) nombre=SQLite ;; postgres) nombre=PostgreSQL ;; *) continue ;; esac
    medida="Directorio $nombre, $guion, $c conexiones"
    texto="$rps/s, p99 $p99 ms, $vs × nginx ($ngx/s)"
    if [ "$guion" = busnick.pl ] && [ "$c" = 32 ]; then
        fila "$medida" "$texto" "≥ 0.70 × nginx, p99 < 5 ms" "$(si "$vs >= 0.7 && $p99 < 5")"
    else
        fila "$medida" "$texto" "" ""
    fi
done <"$tmp/directorio.txt"

ms=$(valor "$tmp/arranque.txt" '^login hasta ventana lista: *\([0-9]*\) ms.*')
kb=$(valor "$tmp/arranque.txt" '^memoria (RSS) arrancado: *\([0-9]*\) kB')
mb=$(awk -v k="$kb" 'BEGIN {printf "%.1f", k / 1024}')
fila "Arranque con 1.000 contactos: entrar → lista" "$ms ms" "< 1000 ms" "$(si "$ms < 1000")"
fila "Memoria (RSS) tras el arranque" "$mb MB" "< 60 MB" "$(si "$mb < 60")"

patron='^Enter -> línea pintada: *mediana \([0-9.]*\) ms *p99 \([0-9.]*\) ms.*'
mediana=$(valor "$tmp/charla.txt" "$patron")
p99=$(sed -n "s/$patron/\2/p" "$tmp/charla.txt")
fila "Charla, Enter → línea pintada: mediana" "$mediana ms" "< 50 ms (un tic)" \
    "$(si "$mediana < 50")"
fila "Charla, Enter → línea pintada: p99" "$p99 ms" "" ""
fila "Reposo, 10 charlas abiertas, $segundos s" "$reposo_pct % de un núcleo" "< 1 %" \
    "$(si "$reposo_pct < 1")"

echo
echo "Detalle:"
sed 's/^/  /' "$tmp/arranque.txt" "$tmp/charla.txt"
echo "  nginx sirve un archivo del tamaño de la respuesta de cada guion; los directorios y"
echo "  nginx corren en $(nproc) núcleos que comparten con wrk y con lo demás de esta máquina."
