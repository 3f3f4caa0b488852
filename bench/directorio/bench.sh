#!/usr/bin/env bash
# Load figures for the directory server: wrk against busnick.pl, addnick.pl and encuentra.pl
# (POSTs made by post.lua beside this file), and against nginx serving, for each
# script, a static file of the size of that script's reply, all in one run on this machine.
# The directory is measured on SQLite and on PostgreSQL (a throw-away cluster of its own).
# Prints one row per base, number of connections and script: requests per second, the 99th
# percentile latency, nginx's rate on the same file, the ratio of the two, and nginx's own
# 99th percentile. Each row's nginx run comes right before the directory's, so that the two
# meet the same load from the rest of the machine.
#
#   bench/directorio/bench.sh [folder of the built programs, default build/bin]
#
# Goal: busnick.pl at 0.7 of nginx's rate or better, p99 under 5 ms, at 32 connections.
# Settings: CONEXIONES ("32 256"), DURACION (10s), HILOS_WRK (2), HILOS (server threads, one
# per core), BASES ("sqlite postgres"). Installs wrk, nginx and curl (Debian) when missing.
# Everything runs on 127.0.0.1, and everything started here is stopped on the way out.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=$(realpath "${1:-build/bin}")
conexiones=${CONEXIONES:-32 256}
duracion=${DURACION:-10s}
hilos_wrk=${HILOS_WRK:-2}
hilos=${HILOS:-$(nproc)}
bases=${BASES:-sqlite postgres}
lua=$(realpath bench/directorio)
guiones=(busnick.pl addnick.pl encuentra.pl)  # in the order of the table
pg=/usr/lib/postgresql/15/bin

# shellcheck source-path=SCRIPTDIR source=../../scripts/escena.sh
source scripts/escena.sh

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
cluster=
# PostgreSQL refuses to run as root: then its programs run as the postgres user.
como_postgres() {
    if ((EUID == 0)); then runuser -u postgres -- "$@"; else "$@"; fi
}
terminar() {
    escena_parar
    if [ -n "$cluster" ]; then
        como_postgres "$pg/pg_ctl" -D "$cluster" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$tmp"
}
trap terminar EXIT
trap 'exit 130' INT TERM

# A cluster of its own on 127.0.0.1 with an empty database; its URL in `url`. Commits are
# not waited on, as with the SQLite base (WAL, synchronous=NORMAL): a crash may lose the
# last ones but never breaks the base.
postgres_arrancar() {
    mkdir "$tmp/pg"
    if ((EUID == 0)); then chown postgres: "$tmp/pg"; fi
    local puerto
    puerto=$(escena_puerto_libre 127.0.0.1)
    como_postgres "$pg/initdb" -D "$tmp/pg/datos" -A trust -U postgres -E UTF8 --no-locale \
        >"$tmp/pg/initdb.log" 2>&1 || { cat "$tmp/pg/initdb.log" >&2; return 1; }
    como_postgres "$pg/pg_ctl" -D "$tmp/pg/datos" -l "$tmp/pg/log" -w -t 60 -o \
        "-c listen_addresses=127.0.0.1 -p $puerto -k $tmp/pg -c synchronous_commit=off" \
        start >/dev/null
    cluster=$tmp/pg/datos
    como_postgres "$pg/createdb" -h 127.0.0.1 -p "$puerto" -U postgres directorio
    url=postgresql://postgres@127.0.0.1:$puerto/directorio
}

_anunciado() { grep -q escuchando "$1"; }

# directorio_arrancar BASE: the directory with sample data on BASE; its address in `dir`,
# its process in `dir_pid`. Its log goes to a file, as an operator's would.
directorio_arrancar() {
    "$bin/directorio" demo --base "$1" >/dev/null
    escena_lanzar "$tmp/salida" "$tmp/bitacora" \
        "$bin/directorio" servir --base "$1" --puerto 0 --hilos "$hilos"
    dir_pid=$ESCENA_PID
    escena_esperar 30 "el directorio" _anunciado "$tmp/salida" ||
        { cat "$tmp/bitacora" >&2; return 1; }
    dir=$(sed -n 's/.*escuchando en //p' "$tmp/salida")
}

directorio_parar() {
    kill "$dir_pid"
    wait "$dir_pid" 2>/dev/null || true
}

# What the client posts to each script: presence of a nick logged in from this address, the
# lookup of that nick, a search by name that finds several users.
fec=$(date +%d%m%Y).txt
declare -A cuerpo=(
    [addnick.pl]="nick=ana&ip=10.0.0.5&fec=$fec"
    [busnick.pl]="nick=ana&fec=$fec"
    [encuentra.pl]="campo=nombres&valor=ez"
)
respuesta() { curl -sf -d "${cuerpo[$1]}" "$dir/cgi-bin/$1"; }

# medir CONEXIONES URL [CUERPO]: one wrk run, a POST of CUERPO when given, else a GET; prints
# "rps p99_ms".
medir() {
    local c=$1 url=$2
    local salida
    salida=$(CUERPO=${3:-} wrk -t"$hilos_wrk" -c"$c" -d"$duracion" --latency \
        ${3:+-s "$lua/post.lua"} "$url")
    local errores
    errores=$(awk '/Non-2xx|Socket errors/' <<<"$salida")
    [ -n "$errores" ] && echo "  ($url, $c conexiones: $errores)" >&2
    awk '/^Requests\/sec:/ {rps = $2}
         $1 == "99%" {v = $2
             if (v ~ /us$/) {sub(/us$/, "", v); v /= 1000}
             else if (v ~ /ms$/) {sub(/ms$/, "", v)}
             else if (v ~ /s$/) {sub(/s$/, "", v); v *= 1000}
             p99 = v}
         END {print rps, p99}' <<<"$salida"
}

# The user whose presence is looked up logs in and announces an address, then every script
# must answer.
preparar() {
    curl -sf -d 'nick=ana&paswd=ana12' "$dir/cgi-bin/valida.pl" >/dev/null
    local r
    for g in addnick.pl busnick.pl encuentra.pl; do
        r=$(respuesta "$g")
        if [ -z "$r" ] || [ "$r" = Error ]; then
            echo "$g no responde como se espera: «$r»" >&2
            return 1
        fi
    done
}

# nginx, serving the replies of the SQLite directory as files, with its access log on like
# the directory's.
mkdir -p "$tmp/www" "$tmp/logs"
directorio_arrancar "$tmp/d.db"
preparar
for g in "${guiones[@]}"; do respuesta "$g" >"$tmp/www/$g"; done
ngx_puerto=$(escena_puerto_libre 127.0.0.1)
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
escena_lanzar /dev/null "$tmp/logs/nginx.err" "$nginx" -p "$tmp" -c "$tmp/nginx.conf"
_sirve() { curl -sf "$1" >/dev/null; }
escena_esperar 10 "nginx" _sirve "http://127.0.0.1:$ngx_puerto/busnick.pl"

echo "wrk: $hilos_wrk hilos, $duracion por prueba; directorio con $hilos hilos"
printf '%-9s %10s  %-13s %13s %9s %10s %9s %15s\n' base conexiones guion 'peticiones/s' \
    'p99 (ms)' 'nginx/s' 'vs nginx' 'p99 nginx (ms)'
for base in $bases; do
    case $base in
        sqlite) url=$tmp/d.db ;;
        postgres)
            directorio_parar
            postgres_arrancar
            directorio_arrancar "$url"
            preparar
            ;;
        *)
            echo "Base desconocida: $base (sqlite o postgres)" >&2
            exit 2
            ;;
    esac
    for c in $conexiones; do
        for g in "${guiones[@]}"; do
            read -r ngx ngx99 < <(medir "$c" "http://127.0.0.1:$ngx_puerto/$g")
            read -r rps p99 < <(medir "$c" "$dir/cgi-bin/$g" "${cuerpo[$g]}")
            printf '%-9s %10s  %-13s %13.0f %9.2f %10.0f %9.2f %15.2f\n' "$base" "$c" "$g" \
                "$rps" "$p99" "$ngx" "$(awk -v a="$rps" -v b="$ngx" 'BEGIN {print a / b}')" "$ngx99"
        done
    done
    # The announcements must still be accepted, not answered "Error".
    [ "$(respuesta addnick.pl)" = Ok ] && [ "$(respuesta busnick.pl)" = "ana:10.0.0.5:" ] ||
        echo "aviso: addnick.pl o busnick.pl ($base) ya no responden como antes" >&2
done
