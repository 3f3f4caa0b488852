#!/usr/bin/env bash
# Load figures for the directory server: wrk against busnick.pl and addnick.pl (POSTs made by
# the Lua scripts beside this file), and against nginx serving a static file of the size of
# the busnick.pl reply, in one run on this machine. Prints requests per second and the 99th
# percentile latency of each, and the ratio to nginx.
#
#   bench/directorio/bench.sh [folder of the built programs, default build/bin]
#
# Goal: busnick.pl at 0.7 of nginx's rate or better, p99 under 5 ms, at 32 connections.
# Settings: CONEXIONES (32), DURACION (10s), HILOS_WRK (2), HILOS (server threads, one per
# core). Installs wrk, nginx and curl (Debian) when missing. Everything runs on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=$(realpath "${1:-build/bin}")
conexiones=${CONEXIONES:-32}
duracion=${DURACION:-10s}
hilos_wrk=${HILOS_WRK:-2}
hilos=${HILOS:-$(nproc)}
lua=$(realpath bench/directorio)

if [ ! -x "$bin/directorio" ]; then
    echo "No encuentro $bin/directorio: compile antes (scripts/instalar.sh)." >&2
    exit 1
fi
faltan=()
command -v wrk >/dev/null || faltan+=(wrk)
command -v curl >/dev/null || faltan+=(curl)
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || faltan+=(nginx)
if [ ${#faltan[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)

tmp=$(mktemp -d)
chmod 755 "$tmp"
dir_pid=
ngx_pid=
terminar() {
    [ -n "$dir_pid" ] && kill "$dir_pid" 2>/dev/null && wait "$dir_pid" 2>/dev/null
    [ -n "$ngx_pid" ] && kill "$ngx_pid" 2>/dev/null && wait "$ngx_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap terminar EXIT

puerto_libre() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# The directory, with sample data; its log goes to a file, as an operator's would.
"$bin/directorio" demo --base "$tmp/d.db" >/dev/null
"$bin/directorio" servir --base "$tmp/d.db" --puerto 0 --hilos "$hilos" \
    >"$tmp/salida" 2>"$tmp/bitacora" &
dir_pid=$!
for _ in $(seq 100); do
    grep -q escuchando "$tmp/salida" 2>/dev/null && break
    sleep 0.1
done
dir=$(sed -n 's/.*escuchando en //p' "$tmp/salida")
[ -n "$dir" ] || { echo "El directorio no arrancó:" >&2; cat "$tmp/bitacora" >&2; exit 1; }

fec=$(date +%d%m%Y).txt
curl -sf -d 'nick=ana&paswd=ana12' "$dir/cgi-bin/valida.pl" >/dev/null
curl -sf -d "nick=ana&ip=10.0.0.5&fec=$fec" "$dir/cgi-bin/addnick.pl" >/dev/null
curl -sf -d "nick=ana&fec=$fec" "$dir/cgi-bin/busnick.pl" >"$tmp/www.txt"

# nginx, serving that same reply as a file, with its access log on like the directory's.
mkdir -p "$tmp/www" "$tmp/logs"
mv "$tmp/www.txt" "$tmp/www/busnick.txt"
ngx_puerto=$(puerto_libre)
cat >"$tmp/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $tmp/nginx.pid;
error_log $tmp/logs/error.log;
events { worker_connections 1024; }
http {
    access_log $tmp/logs/access.log;
    server {
        listen 127.0.0.1:$ngx_puerto;
        root $tmp/www;
        default_type text/plain;
    }
}
CONF
"$nginx" -p "$tmp" -c "$tmp/nginx.conf" &
ngx_pid=$!
for _ in $(seq 50); do
    curl -sf "http://127.0.0.1:$ngx_puerto/busnick.txt" >/dev/null && break
    sleep 0.1
done

# medir NAME URL [LUA]: one wrk run, leaving "name rps p99_ms" on stdout.
medir() {
    local nombre=$1 url=$2 guion=${3:-}
    local salida
    salida=$(FEC="$fec" wrk -t"$hilos_wrk" -c"$conexiones" -d"$duracion" --latency \
        ${guion:+-s "$guion"} "$url")
    local rps p99
    rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$salida")
    p99=$(awk '$1 == "99%" {v=$2; if (v ~ /us$/) {sub(/us$/,"",v); v/=1000} else if (v ~ /ms$/) {sub(/ms$/,"",v)} else if (v ~ /s$/) {sub(/s$/,"",v); v*=1000}; print v}' <<<"$salida")
    local errores
    errores=$(awk '/Non-2xx|Socket errors/' <<<"$salida")
    [ -n "$errores" ] && echo "  ($nombre: $errores)" >&2
    echo "$nombre $rps $p99"
}

echo "wrk: $hilos_wrk hilos, $conexiones conexiones, $duracion por prueba; directorio con $hilos hilos"
echo "tamaño de la respuesta: $(stat -c %s "$tmp/www/busnick.txt") bytes"
r_ngx=$(medir nginx "http://127.0.0.1:$ngx_puerto/busnick.txt")
r_bus=$(medir busnick.pl "$dir/cgi-bin/busnick.pl" "$lua/busnick.lua")
r_add=$(medir addnick.pl "$dir/cgi-bin/addnick.pl" "$lua/addnick.lua")
# The announcements must still have been accepted, not answered "Error".
[ "$(curl -s -d "nick=ana&fec=$fec" "$dir/cgi-bin/busnick.pl")" = "ana:10.0.0.5:" ] ||
    echo "aviso: busnick.pl ya no encuentra a ana" >&2

ngx_rps=$(awk '{print $2}' <<<"$r_ngx")
printf '%-12s %12s %10s %12s\n' prueba 'peticiones/s' 'p99 (ms)' 'vs nginx'
for r in "$r_ngx" "$r_bus" "$r_add"; do
    read -r nombre rps p99 <<<"$r"
    printf '%-12s %12.0f %10.2f %12.2f\n' "$nombre" "$rps" "$p99" "$(awk -v a="$rps" -v b="$ngx_rps" 'BEGIN {print a / b}')"
done
