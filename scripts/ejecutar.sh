#!/usr/bin/env bash
# Installs and builds Parlanza, then shows it on this machine: the directory with its sample
# data and a mail relay on 127.0.0.1, and two clients side by side on 127.0.0.2 and 127.0.0.3,
# each run from a folder of its own under build/ejecucion, for the sample users ana and beto,
# who already have each other as contacts. Without a display it starts Xvfb, logs both in
# and takes screenshots of their main windows. Ctrl-C stops everything it started; so does
# quitting both clients.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/instalar.sh

RAIZ=$PWD
BIN=$RAIZ/build/bin
AQUI=$RAIZ/build/ejecucion
PUERTO=7575  # the peer link's port, the same for both clients; 75 would need privileges

# shellcheck source-path=SCRIPTDIR source=escena.sh
source scripts/escena.sh

al_salir() {
    escena_parar
    echo "Parlanza detenido."
}
trap al_salir EXIT
trap 'exit 130' INT TERM

_relay_listo() { ss -Htln "( sport = :$1 )" | grep -q .; }

# colocar_entrada PID X: puts the login window of client PID at X, near the top.
colocar_entrada() {
    escena_ventana 60 "$1" caja '^Verificar identidad' && escena_mover "$ESCENA_VENTANA" "$2" 60
}

rm -rf "$AQUI"
mkdir -p "$AQUI/capturas"
echo "Preparando el directorio de muestra en $AQUI ..."
"$BIN/directorio" demo --base "$AQUI/directorio.db" >"$AQUI/usuarios-de-muestra.txt"
escena_directorio "$BIN" "$AQUI/directorio.db" "$AQUI/directorio.log"

RELAY=127.0.0.1:$(escena_puerto_libre 127.0.0.1)
escena_lanzar "$AQUI/relay.salida" "$AQUI/relay.log" /usr/bin/python3 -m aiosmtpd -n \
    -l "$RELAY" -c aiosmtpd.handlers.Mailbox "$AQUI/correo"
escena_esperar 30 "el relay de correo" _relay_listo "${RELAY#*:}"

escena_carpeta "$AQUI/ana" "$BIN" 127.0.0.2 "$PUERTO" "$RELAY"
escena_carpeta "$AQUI/beto" "$BIN" 127.0.0.3 "$PUERTO" "$RELAY"
printf 'beto:Alberto Gómez:beto@parlanza.example:\r\n' |
    iconv -f UTF-8 -t WINDOWS-1252 >"$AQUI/ana/usuarios.dat"
printf 'ana:Ana María Pérez:ana@parlanza.example:\r\n' |
    iconv -f UTF-8 -t WINDOWS-1252 >"$AQUI/beto/usuarios.dat"

VIRTUAL=
if ! escena_hay_pantalla; then
    echo "No hay pantalla: se usa una virtual (Xvfb)."
    escena_pantalla "$AQUI"
    VIRTUAL=$DISPLAY
fi
escena_programa "$AQUI/ana" sock
ANA=$ESCENA_PID
escena_programa "$AQUI/beto" sock
BETO=$ESCENA_PID

if [[ -z $VIRTUAL ]]; then
    # Side by side: both login windows would open in the middle of the screen. Some desktops
    # do not let a window be moved from outside; then they stay where they are.
    colocar_entrada "$ANA" 40 || true
    colocar_entrada "$BETO" 520 || true
    cat <<FIN

Parlanza está en marcha: directorio $ESCENA_DIRECTORIO, el correo llega a $AQUI/correo.
Entre como ana (contraseña ana12) en la ventana de la izquierda y como beto (contraseña
beto1) en la de la derecha. Cada uno ya tiene al otro como contacto: clic derecho sobre él,
"Conectar" y luego "Chat".
Ctrl-C, o "Salir" en ambos clientes, lo detiene todo.
FIN
else
    escena_entrar "$ANA" ana ana12 127.0.0.2
    PANA=$ESCENA_PRINCIPAL
    escena_mover "$PANA" 40 60
    escena_entrar "$BETO" beto beto1 127.0.0.3
    PBETO=$ESCENA_PRINCIPAL
    escena_mover "$PBETO" 520 60
    escena_captura "$AQUI/capturas/ana.png" "$PANA"
    escena_captura "$AQUI/capturas/beto.png" "$PBETO"
    escena_captura "$AQUI/capturas/pantalla.png"
    cat <<FIN

Parlanza está en marcha en la pantalla virtual $VIRTUAL: directorio $ESCENA_DIRECTORIO;
ana y beto han entrado. Capturas de sus ventanas principales:
  $AQUI/capturas/ana.png
  $AQUI/capturas/beto.png
  $AQUI/capturas/pantalla.png (la pantalla entera)
Ctrl-C lo detiene todo.
FIN
fi

# Until the user ends it, or both clients are gone.
while escena_vivo "$ANA" || escena_vivo "$BETO"; do
    wait -n || true
done
