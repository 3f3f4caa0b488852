# shellcheck shell=bash
# A Parlanza stage on one machine, for scripts/ejecutar.sh and the end-to-end test (sourced,
# not run): an X display of its own (Xvfb, the openbox window manager, the trayer tray), the
# directory on loopback, one folder per client with its own copy of the programs, and the
# means to drive windows from outside with xdotool and to see what they show.
#
# Every process started through escena_lanzar is remembered; escena_parar stops them all,
# newest first, so a trap on EXIT leaves nothing behind. Every wait polls something that can
# be seen (a window, a file, an answer) until a deadline.

ESCENA_PIDS=()

# escena_lanzar SALIDA ERRORES ORDEN...: starts ORDEN in the background; its pid in ESCENA_PID.
escena_lanzar() {
    local salida=$1 errores=$2
    shift 2
    "$@" >"$salida" 2>"$errores" </dev/null &
    ESCENA_PID=$!
    ESCENA_PIDS+=("$ESCENA_PID")
}

# Whether PID is still a running child of this shell (one that finished but was not yet
# waited for has ended; a number reused by someone else's process is not ours).
escena_vivo() {
    local padre estado
    read -r padre estado < <(ps -o ppid=,stat= -p "$1" 2>/dev/null) || return 1
    ((padre == $$)) && [[ $estado != Z* ]]
}

escena_terminado() { ! escena_vivo "$1"; }

# escena_esperar SEGUNDOS QUE ORDEN...: runs ORDEN until it succeeds; after SEGUNDOS says
# what it was waiting for and fails.
escena_esperar() {
    local limite=$((${EPOCHREALTIME/./} + $1 * 1000000)) que=$2
    shift 2
    until "$@" >/dev/null 2>&1; do
        if ((${EPOCHREALTIME/./} > limite)); then
            echo "Se agotó la espera: $que" >&2
            return 1
        fi
        sleep 0.1
    done
}

escena_parar() {
    local i pid
    for ((i = ${#ESCENA_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${ESCENA_PIDS[i]}
        if escena_vivo "$pid"; then kill -TERM "$pid" 2>/dev/null || true; fi
    done
    for pid in "${ESCENA_PIDS[@]}"; do
        if ! escena_esperar 5 "el fin del proceso $pid" escena_terminado "$pid" 2>/dev/null &&
            escena_vivo "$pid"; then
            kill -KILL "$pid" 2>/dev/null || true
        fi
        wait "$pid" 2>/dev/null || true
    done
    ESCENA_PIDS=()
}

# A display that answers: the one in DISPLAY, if any.
escena_hay_pantalla() { [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; }

_escena_numero_listo() { grep -q '^[0-9]' "$1"; }
_escena_gestor_listo() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
_escena_bandeja_lista() { xdotool search --classname '^trayer$'; }

# escena_pantalla CARPETA: Xvfb on a free display with openbox and trayer; exports DISPLAY.
# CARPETA keeps their logs and what is pasted into windows.
escena_pantalla() {
    local carpeta=$1
    ESCENA_CARPETA=$carpeta
    : >"$carpeta/pantalla"
    # Xvfb picks the display itself and writes its number to fd 3 once it takes clients.
    escena_lanzar /dev/null "$carpeta/xvfb.log" \
        Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$carpeta/pantalla"
    escena_esperar 30 "Xvfb" _escena_numero_listo "$carpeta/pantalla"
    DISPLAY=":$(head -n1 "$carpeta/pantalla")"
    export DISPLAY
    escena_lanzar /dev/null "$carpeta/openbox.log" openbox --sm-disable
    escena_esperar 30 "el gestor de ventanas openbox" _escena_gestor_listo
    escena_lanzar /dev/null "$carpeta/trayer.log" \
        trayer --edge top --align right --widthtype request --height 32 \
        --SetDockType false --SetPartialStrut false
    escena_esperar 30 "la bandeja trayer" _escena_bandeja_lista
}

_escena_anunciado() { grep -q '^Directorio escuchando en ' "$1"; }

# escena_directorio BIN BASE REGISTROS: the directory on 127.0.0.1 and a port of its choice,
# its request log in REGISTROS; its address in ESCENA_DIRECTORIO.
escena_directorio() {
    local bin=$1 base=$2 registros=$3
    escena_lanzar "$registros.salida" "$registros" \
        "$bin/directorio" servir --base "$base" --direccion 127.0.0.1 --puerto 0
    escena_esperar 30 "el directorio" _escena_anunciado "$registros.salida"
    ESCENA_DIRECTORIO=$(sed -n 's/^Directorio escuchando en //p' "$registros.salida")
}

# escena_puerto_libre DIRECCION...: a TCP port free right now on every one of the addresses.
escena_puerto_libre() {
    /usr/bin/python3 - "$@" <<'FIN'
import socket
import sys

while True:
    tomados = []
    try:
        for direccion in sys.argv[1:]:
            s = socket.socket()
            tomados.append(s)
            s.bind((direccion, tomados[0].getsockname()[1] if len(tomados) > 1 else 0))
        print(tomados[0].getsockname()[1])
        break
    except OSError:
        pass
    finally:
        for s in tomados:
            s.close()
FIN
}

# escena_carpeta CARPETA BIN DIRECCION PUERTO [RELAY]: a client's folder with its own copy
# of the programs and sounds (each finds its files beside itself) and its parlanza.conf.
escena_carpeta() {
    local carpeta=$1 bin=$2 direccion=$3 puerto=$4 relay=${5:-}
    mkdir -p "$carpeta"
    cp "$bin/sock" "$bin/registrar" "$bin/llaman.wav" "$bin/mensaje.wav" "$carpeta/"
    {
        echo "directorio=$ESCENA_DIRECTORIO"
        echo "puerto=$puerto"
        echo "direccion=$direccion"
        if [[ -n $relay ]]; then echo "relay=$relay"; fi
    } >"$carpeta/parlanza.conf"
}

# escena_programa CARPETA PROGRAMA: starts the copy of PROGRAMA in CARPETA; pid in ESCENA_PID.
escena_programa() {
    escena_lanzar "$1/$2.salida" "$1/$2.log" "$1/$2"
}

# --- Windows, seen from outside ---

# The visible windows of PID, one a line: id, a tab, the title.
escena_ventanas() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$1" --name '' 2>/dev/null); do
        printf '%s\t%s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}

_escena_tipo() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null; }
_escena_es_emergente() { xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'; }

# Which kind of window ID is: icono (in the tray: Qt's icon window bypasses the window
# manager), globo (a tooltip), menu (a popup), caja (a dialog) or ventana.
escena_clase() {
    local tipo
    tipo=$(_escena_tipo "$1")
    if [[ $tipo == *_KDE_NET_WM_WINDOW_TYPE_OVERRIDE* ]]; then
        echo icono
    elif [[ $tipo == *TOOLTIP* ]]; then
        echo globo
    elif _escena_es_emergente "$1"; then
        echo menu
    elif [[ $tipo == *DIALOG* ]]; then
        echo caja
    else
        echo ventana
    fi
}

# escena_informe PID ERRORES: what a failed wait needs to be understood, on stderr: every
# window of PID with its title, kind, map state and window-manager state, then the end of
# its error output ERRORES.
escena_informe() {
    local pid=$1 errores=$2 id
    escena_vivo "$pid" || { echo "-- proceso $pid: terminado" >&2; return 0; }
    echo "-- ventanas del proceso $pid" >&2
    for id in $(xdotool search --all --pid "$pid" --name '' 2>/dev/null); do
        printf '%s «%s» %s %s %s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)" \
            "$(escena_clase "$id")" \
            "$(xwininfo -id "$id" 2>/dev/null | sed -n 's/.*Map State: //p')" \
            "$(xprop -id "$id" _NET_WM_STATE WM_STATE 2>/dev/null | tr '\n' ' ')" >&2
    done
    echo "-- final de $errores" >&2
    tail -n 20 "$errores" >&2 2>/dev/null || true
}

# escena_buscar PID CLASE TITULO: the first visible window of PID of that class (any class
# when empty) whose title matches the regular expression TITULO.
escena_buscar() {
    local pid=$1 clase=$2 titulo=$3 id nombre
    while IFS=$'\t' read -r id nombre; do
        [[ -n $id && $nombre =~ $titulo ]] || continue
        [[ -z $clase || $(escena_clase "$id") == "$clase" ]] || continue
        echo "$id"
        return 0
    done < <(escena_ventanas "$pid")
    return 1
}

# escena_ventana SEGUNDOS PID CLASE TITULO: waits for such a window; its id in ESCENA_VENTANA.
escena_ventana() {
    local segundos=$1
    shift
    local limite=$((${EPOCHREALTIME/./} + segundos * 1000000))
    until ESCENA_VENTANA=$(escena_buscar "$@"); do
        if ((${EPOCHREALTIME/./} > limite)); then
            echo "Se agotó la espera: ${2:-ventana} «$3» del proceso $1" >&2
            return 1
        fi
        sleep 0.1
    done
}

# escena_sin_ventana SEGUNDOS ID: waits until window ID is no longer on screen.
_escena_visible() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
_escena_oculta() { ! _escena_visible "$1"; }
escena_sin_ventana() { escena_esperar "$1" "que se cierre la ventana $2" _escena_oculta "$2"; }

# escena_mover ID X Y: moves window ID to X,Y of the screen.
escena_mover() { timeout 10 xdotool windowmove --sync "$1" "$2" "$3" >/dev/null; }

# escena_activar ID: gives ID the focus through the window manager.
escena_activar() { timeout 10 xdotool windowactivate --sync "$1" >/dev/null; }

_escena_ascii() {
    local LC_ALL=C
    [[ $1 != *[^\ -~]* ]]
}

# escena_escribir ID TEXTO: types TEXTO into the focused widget of window ID. Text beyond
# ASCII is pasted instead: xdotool binds such a letter to a spare key just before pressing it
# and unbinds it right after, and a program that reads the new keyboard map late gets nothing.
escena_escribir() {
    if _escena_ascii "$2"; then
        escena_activar "$1"
        if [[ -n $2 ]]; then xdotool type --delay 15 -- "$2"; fi
    else
        escena_pegar "$1" "$2"
    fi
}

_escena_servido() { (($(grep -c 'Waiting for selection request number' "$1") > $2)); }
ESCENA_PEGADOS=0

# escena_pegar ID TEXTO: puts TEXTO on the clipboard and pastes it with Ctrl+V into window ID.
escena_pegar() {
    local base=${ESCENA_CARPETA:-/tmp}/pegado$((++ESCENA_PEGADOS))
    printf '%s' "$2" >"$base.txt"
    # xclip serves the clipboard until another program takes it over.
    escena_lanzar /dev/null "$base.log" xclip -selection clipboard -verbose -i "$base.txt"
    escena_esperar 10 "el texto en el portapapeles" _escena_servido "$base.log" 0
    escena_teclas "$1" ctrl+v
    escena_esperar 10 "que se pegue «$2»" _escena_servido "$base.log" 1
}

# escena_teclas ID TECLA...: presses the keys (xdotool names) in window ID.
escena_teclas() {
    local id=$1
    shift
    escena_activar "$id"
    escena_pulsar "$@"
}

# escena_pulsar TECLA...: presses the keys wherever they go now, e.g. into an open popup menu,
# which holds the keyboard and cannot be activated.
escena_pulsar() { xdotool key --delay 40 "$@"; }

# escena_clic ID X Y [BOTON [VECES]]: clicks at X,Y inside window ID.
escena_clic() {
    xdotool mousemove --window "$1" "$2" "$3" click --repeat "${5:-1}" --delay 80 "${4:-1}"
}

# escena_captura ARCHIVO [ID]: a picture of window ID, or of the whole screen.
escena_captura() { import -window "${2:-root}" "$1"; }

# --- Logging in ---

_escena_presente() {
    curl -s --max-time 5 -d "nick=$1&fec=$(date +%d%m%Y).txt" \
        "$ESCENA_DIRECTORIO/cgi-bin/busnick.pl" | grep -q ":$2:"
}
_escena_arrancado() {
    escena_buscar "$1" ventana '^Parlanza$' >/dev/null &&
        ! escena_buscar "$1" '' '^Conectando a Parlanza' >/dev/null
}

# escena_entrar PID NICK CLAVE DIRECCION: logs the client PID in through its login window
# and waits until its start-up is over: the directory knows it at DIRECCION (announced once
# the splash is up), the main window is back and the splash gone. The main window's id in
# ESCENA_PRINCIPAL.
escena_entrar() {
    local pid=$1 nick=$2 clave=$3 direccion=$4
    escena_ventana 60 "$pid" caja '^Verificar identidad'
    escena_escribir "$ESCENA_VENTANA" "$nick"
    escena_teclas "$ESCENA_VENTANA" Tab
    escena_escribir "$ESCENA_VENTANA" "$clave"
    escena_teclas "$ESCENA_VENTANA" alt+a
    escena_esperar 60 "que el directorio sepa de $nick en $direccion" \
        _escena_presente "$nick" "$direccion"
    escena_esperar 60 "la ventana principal de $nick" _escena_arrancado "$pid"
    # shellcheck disable=SC2034  # for the caller
    ESCENA_PRINCIPAL=$(escena_buscar "$pid" ventana '^Parlanza$')
}
