#!/usr/bin/env bash
# Parlanza as people use it, end to end. The real programs run as separate processes under an
# X server of their own (Xvfb, openbox, trayer); they are driven only with the keyboard and
# the mouse through xdotool and watched only from outside: window titles and kinds, the files
# in each client's folder, the directory's answers and request log, the mail the relay took,
# the clipboard after a copy, TCP connections, and a screenshot after every step (kept in
# artefactos/ beside this test's build folder).
#
# Two people register with `registrar`, log in with `sock` from folders of their own on
# 127.0.0.2 and 127.0.0.3, find each other in the directory, connect, chat both ways, send a
# one-off message, a postcard and a mail; one waits in the tray and is called back by a
# message, removes the other from the contact list and quits; the other then finds the
# connection lost.
set -euo pipefail
export LC_ALL=C.UTF-8

FUENTE=${PARLANZA_SOURCE:?}
BIN=${PARLANZA_BIN:?}
AQUI=${PARLANZA_E2E:?}
ARTEFACTOS=$AQUI/artefactos
TRABAJO=$AQUI/trabajo
rm -rf "$ARTEFACTOS" "$TRABAJO"
mkdir -p "$ARTEFACTOS" "$TRABAJO/correo"
# Our own display, whatever the caller's session has.
unset DISPLAY

# shellcheck source-path=SCRIPTDIR source=../../scripts/escena.sh
source "$FUENTE/scripts/escena.sh"

PASO=00-preparacion
N=0
paso() {
    N=$((N + 1))
    PASO=$(printf '%02d-%s' "$N" "$1")
    echo "== $PASO"
}
foto() { escena_captura "$ARTEFACTOS/$PASO${1:+-$1}.png"; }
falla() {
    echo "FALLO en $PASO: $*" >&2
    exit 1
}

al_salir() {
    local estado=$?
    if ((estado != 0)); then
        if [[ -n ${DISPLAY:-} ]]; then
            escena_captura "$ARTEFACTOS/$PASO-fallo.png" 2>/dev/null || true
            if [[ -n ${LUCIA:-} ]]; then escena_informe "$LUCIA" "$LUCIA_DIR/sock.log"; fi
            if [[ -n ${MARCOS:-} ]]; then escena_informe "$MARCOS" "$MARCOS_DIR/sock.log"; fi
        fi
        echo "Registros en $TRABAJO, capturas en $ARTEFACTOS" >&2
    fi
    escena_parar
    exit "$estado"
}
trap al_salir EXIT
trap 'exit 130' INT TERM

# --- What is seen from outside ---

# The file holds exactly TEXTO (written here in UTF-8 with \r\n escapes, there in Windows-1252).
archivo_es() { cmp -s "$1" <(printf '%b' "$2" | iconv -f UTF-8 -t WINDOWS-1252); }

# directorio GUION CUERPO: the directory's answer to a form post, in UTF-8.
directorio() {
    curl -s --max-time 10 -d "$2" "$ESCENA_DIRECTORIO/cgi-bin/$1" | iconv -f WINDOWS-1252 -t UTF-8
}

pedido() { grep -q "$1" "$TRABAJO/directorio.log"; }

portapapeles() { timeout 5 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null; }
copiado() { portapapeles | grep -qxF -- "$1"; }

# copiar ID X Y: selects the whole text box at X,Y of window ID and copies it.
copiar() {
    escena_activar "$1"
    escena_clic "$1" "$2" "$3"
    escena_pulsar ctrl+a ctrl+c
}

# Places inside the windows, in pixels from their top left corner.
FILA=(60 197)          # first contact of the main list
ENTRADA=(150 250)      # input line of a chat window
PROPIAS=(150 70)       # own lines of a chat window
AJENAS=(150 170)       # the contact's lines of a chat window
RESULTADO=(40 92)      # first result of the contact search

# --- Steps a person takes ---

# responder PID TECLA NOMBRE: a message box of PID is answered with TECLA, after its picture.
responder() {
    escena_ventana 20 "$1" caja '^Parlanza$'
    local caja=$ESCENA_VENTANA
    foto "$3"
    escena_teclas "$caja" "$2"
    escena_sin_ventana 10 "$caja"
}

# menu PID PRINCIPAL N: right click on the first contact and the N-th entry of the menu.
menu() {
    local pid=$1 principal=$2 teclas=() i
    escena_activar "$principal"
    escena_clic "$principal" "${FILA[@]}" 3
    escena_ventana 10 "$pid" menu ''
    local menu=$ESCENA_VENTANA
    for ((i = 0; i < $3; i++)); do teclas+=(Down); done
    escena_pulsar "${teclas[@]}" Return
    escena_sin_ventana 10 "$menu"
}

# registrar CARPETA NICK NOMBRES EMAIL TELEFONO CIUDAD PAIS CLAVE: fills registrar's form.
registrar() {
    local carpeta=$1 v campo
    escena_programa "$carpeta" registrar
    local pid=$ESCENA_PID
    escena_ventana 30 "$pid" ventana '^Registro en el servidor parlanza'
    v=$ESCENA_VENTANA
    shift
    for campo in "$@" "${!#}"; do  # the password twice: it is confirmed
        escena_escribir "$v" "$campo"
        escena_teclas "$v" Tab
    done
    foto "formulario-${1,,}"
    escena_teclas "$v" alt+r
    responder "$pid" Return "registrado-${1,,}"
    escena_esperar 15 "que registrar termine" escena_terminado "$pid"
}

# A double click on the first result, and the question it brings.
_elegir_resultado() {
    escena_clic "$1" "${RESULTADO[@]}" 1 2
    escena_ventana 2 "$2" caja '^Parlanza$'
}

# adicionar PID PRINCIPAL BAJADAS VALOR: searches the directory (the search field moved down
# BAJADAS times from "nick") for VALOR and adds the first result.
adicionar() {
    local pid=$1 principal=$2 bajadas=$3 valor=$4 teclas=() i
    menu "$pid" "$principal" 1
    escena_ventana 15 "$pid" caja '^Registro de Contactos'
    local ventana=$ESCENA_VENTANA
    for ((i = 0; i < bajadas; i++)); do teclas+=(Down); done
    escena_teclas "$ventana" "${teclas[@]}" Tab
    escena_escribir "$ventana" "$valor"
    escena_teclas "$ventana" Return
    # The results come in from the directory: double-click until the question shows.
    escena_esperar 15 "un resultado de la búsqueda de $valor" _elegir_resultado "$ventana" "$pid"
    responder "$pid" Return adicionar
    responder "$pid" Return agregado
    escena_teclas "$ventana" Escape
    escena_sin_ventana 10 "$ventana"
}

# charlar ID TEXTO: a line typed into the input of chat window ID.
charlar() {
    escena_activar "$1"
    escena_clic "$1" "${ENTRADA[@]}"
    escena_escribir "$1" "$2"
    escena_teclas "$1" Return
}

# What window ID shows, as a checksum of its pixels.
huella() { import -window "$1" rgba:- | md5sum; }
# The same picture three times running; it is kept in HUELLA.
_quieta() {
    local a b
    a=$(huella "$1") && b=$(huella "$1") && [[ $a == "$b" && $a == "$HUELLA" ]] && return 0
    HUELLA=$a
    return 1
}
_cambio() { [[ $(huella "$1") != "$2" ]]; }

_conectados() { ss -Htn state established "( dst 127.0.0.3:$PUERTO )" | grep -q '127\.0\.0\.2:'; }

# --- The stage ---

paso arranque
escena_pantalla "$TRABAJO"
# One postcard, added the way an administrator does.
"$BIN/directorio" postal Amor corazon "$FUENTE/assets/postales/corazon.gif" \
    --base "$TRABAJO/directorio.db" >"$TRABAJO/postal.salida"
escena_directorio "$BIN" "$TRABAJO/directorio.db" "$TRABAJO/directorio.log"
escena_lanzar "$TRABAJO/relay.salida" "$TRABAJO/relay.log" \
    /usr/bin/python3 "$FUENTE/tests/client/mail/smtpprueba.py" "$TRABAJO/correo"
escena_esperar 30 "el relay de correo" grep -q '^[0-9]' "$TRABAJO/relay.salida"
RELAY=127.0.0.1:$(head -n1 "$TRABAJO/relay.salida")
PUERTO=$(escena_puerto_libre 127.0.0.2 127.0.0.3)
LUCIA_DIR=$TRABAJO/lucia
MARCOS_DIR=$TRABAJO/marcos
escena_carpeta "$LUCIA_DIR" "$BIN" 127.0.0.2 "$PUERTO" "$RELAY"
escena_carpeta "$MARCOS_DIR" "$BIN" 127.0.0.3 "$PUERTO" "$RELAY"
foto

paso registro
# Her record as she types it (the nick with a capital, the telephone left empty).
LUCIA_REGISTRO='lucia:Lucía Pérez:lucia@parlanza.example::Cusco:Perú:'
registrar "$LUCIA_DIR" Lucia "Lucía Pérez" lucia@parlanza.example "" Cusco "Perú" luc12
archivo_es "$LUCIA_DIR/parlanza.ini" "$LUCIA_REGISTRO\r\n" ||
    falla "parlanza.ini de lucia: $(od -c "$LUCIA_DIR/parlanza.ini")"
registrar "$MARCOS_DIR" marcos "Marcos Nuñez" marcos@parlanza.example 555-0199 Quito Ecuador mar12
archivo_es "$MARCOS_DIR/parlanza.ini" \
    'marcos:Marcos Nuñez:marcos@parlanza.example:555-0199:Quito:Ecuador:\r\n' ||
    falla "parlanza.ini de marcos: $(od -c "$MARCOS_DIR/parlanza.ini")"
# The directory took the accounts as typed, passwords included.
[[ $(directorio valida.pl 'nick=lucia&paswd=luc12') == "$LUCIA_REGISTRO" ]] ||
    falla "el directorio no valida a lucia"
[[ $(directorio valida.pl 'nick=marcos&paswd=mar12') == marcos:* ]] ||
    falla "el directorio no valida a marcos"

paso entrada
escena_programa "$LUCIA_DIR" sock
LUCIA=$ESCENA_PID
escena_entrar "$LUCIA" lucia luc12 127.0.0.2
PL=$ESCENA_PRINCIPAL
escena_mover "$PL" 20 40
escena_programa "$MARCOS_DIR" sock
MARCOS=$ESCENA_PID
escena_entrar "$MARCOS" marcos mar12 127.0.0.3
PM=$ESCENA_PRINCIPAL
escena_mover "$PM" 660 40
# The login rewrote the record from the directory's reply, without a line end.
archivo_es "$LUCIA_DIR/parlanza.ini" "$LUCIA_REGISTRO" ||
    falla "el ingreso no reescribió parlanza.ini de lucia"
foto

paso contactos
adicionar "$LUCIA" "$PL" 0 marcos
archivo_es "$LUCIA_DIR/usuarios.dat" 'marcos:Marcos Nuñez:marcos@parlanza.example:\r\n' ||
    falla "usuarios.dat de lucia: $(od -c "$LUCIA_DIR/usuarios.dat")"
# Marcos looks her up by e-mail: "email" is two down from "nick".
adicionar "$MARCOS" "$PM" 2 lucia@parlanza
archivo_es "$MARCOS_DIR/usuarios.dat" 'lucia:Lucía Pérez:lucia@parlanza.example:\r\n' ||
    falla "usuarios.dat de marcos: $(od -c "$MARCOS_DIR/usuarios.dat")"
foto

paso conexion
menu "$LUCIA" "$PL" 2  # &Conectar
escena_esperar 15 "una conexión de 127.0.0.2 a 127.0.0.3:$PUERTO" _conectados
foto

paso charla
menu "$LUCIA" "$PL" 4  # &Chat
escena_ventana 10 "$LUCIA" ventana '^marcos — '
CL=$ESCENA_VENTANA
escena_mover "$CL" 20 440
charlar "$CL" "hola marcos, ¿qué tal?"
# Marcos took the call without a question, so his menu offers the chat.
menu "$MARCOS" "$PM" 4
escena_ventana 10 "$MARCOS" ventana '^lucia — '
CM=$ESCENA_VENTANA
escena_mover "$CM" 660 440
copiar "$CM" "${AJENAS[@]}"
escena_esperar 10 "la línea de lucia en la charla de marcos" copiado "hola marcos, ¿qué tal?"
charlar "$CM" "muy bien, lucía"
copiar "$CL" "${AJENAS[@]}"
escena_esperar 10 "la respuesta de marcos en la charla de lucia" copiado "muy bien, lucía"
foto

paso mensaje
menu "$LUCIA" "$PL" 2  # &Mensaje
escena_ventana 10 "$LUCIA" caja '^Parlanza$'
escena_escribir "$ESCENA_VENTANA" "  un mensaje suelto  "
foto
escena_teclas "$ESCENA_VENTANA" Return
# It reaches the open chat window, without the spaces around it.
copiar "$CM" "${AJENAS[@]}"
escena_esperar 10 "el mensaje en la charla de marcos" copiado "un mensaje suelto"
foto recibido

paso postal
menu "$LUCIA" "$PL" 3  # &Minipostal
escena_ventana 10 "$LUCIA" caja '^Minipostal Parlanza para marcos'
POSTAL=$ESCENA_VENTANA
escena_clic "$POSTAL" 124 268  # Ver lista
escena_esperar 10 "la lista de postales" pedido 'POST /cgi-bin/minipostal.pl 200'
escena_clic "$POSTAL" 470 100  # the text box
escena_escribir "$POSTAL" "un abrazo desde Cusco"
escena_clic "$POSTAL" 50 33  # the group, opened with the arrow key
escena_teclas "$POSTAL" Right
escena_clic "$POSTAL" 60 50  # its postcard
escena_esperar 10 "la vista previa" pedido 'GET /parlanza/pcorazon.gif 200'
foto vista
escena_clic "$POSTAL" 284 268  # &Enviar
escena_sin_ventana 10 "$POSTAL"
responder "$MARCOS" Return oferta
escena_ventana 10 "$MARCOS" caja '^Minipostal Parlanza$'
VISOR=$ESCENA_VENTANA
escena_esperar 10 "la postal en el visor" pedido 'GET /parlanza/corazon.gif 200'
foto
escena_teclas "$VISOR" Escape
escena_sin_ventana 10 "$VISOR"

paso correo
menu "$LUCIA" "$PL" 1  # &Email
escena_ventana 10 "$LUCIA" caja '^Enviar correo'
CORREO=$ESCENA_VENTANA
escena_clic "$CORREO" 180 65  # Asunto
escena_escribir "$CORREO" "Saludos desde Cusco"
escena_teclas "$CORREO" Tab
escena_escribir "$CORREO" "Hola Marcos,"
escena_teclas "$CORREO" Return
escena_escribir "$CORREO" ".con un punto delante"
escena_teclas "$CORREO" Return
escena_escribir "$CORREO" "hasta pronto"
foto escrito
escena_clic "$CORREO" 132 220  # Ok
responder "$LUCIA" Return enviado
escena_sin_ventana 10 "$CORREO"
escena_esperar 15 "el correo en el relay" test -s "$TRABAJO/correo/1.json"
/usr/bin/python3 - "$TRABAJO/correo/1.json" <<'FIN' || falla "el correo guardado no es el esperado"
import json
import sys

m = json.load(open(sys.argv[1], encoding='utf-8'))
esperado = {
    'mail_from': 'lucia@parlanza.example',
    'rcpt_tos': ['marcos@parlanza.example'],
    'de': 'lucia@parlanza.example',
    'para': 'marcos@parlanza.example',
    'asunto': 'Saludos desde Cusco',
    'cuerpo': 'Hola Marcos,\r\n.con un punto delante\r\nhasta pronto\r\n'
              'Mensaje enviado usando Parlanza http://www.parlanza.example\r\n',
}
malos = {k: (m.get(k), v) for k, v in esperado.items() if m.get(k) != v}
if malos:
    sys.exit('distinto (tenía, se esperaba): %r' % malos)
FIN

paso bandeja
timeout 10 xdotool windowminimize --sync "$PM"
escena_ventana 10 "$MARCOS" icono ''
ICONO=$ESCENA_VENTANA
HUELLA=
escena_esperar 10 "el icono en reposo" _quieta "$ICONO"
REPOSO=$HUELLA
foto reposo
charlar "$CL" "te escribo mientras descansas"
escena_esperar 10 "el aviso de mensaje en el icono" _cambio "$ICONO" "$REPOSO"
foto
escena_clic "$ICONO" 11 15 1 2
escena_esperar 10 "la ventana de marcos de vuelta" _escena_visible "$PM"
escena_sin_ventana 10 "$ICONO"
foto restaurada

paso eliminar
menu "$MARCOS" "$PM" 6  # &Eliminar Contacto
responder "$MARCOS" Return seguro
escena_esperar 10 "que lucia deje usuarios.dat de marcos" archivo_es "$MARCOS_DIR/usuarios.dat" ''
foto

paso perdida
# Marcos leaves through the tray menu's "&Salir".
timeout 10 xdotool windowminimize --sync "$PM"
escena_ventana 10 "$MARCOS" icono ''
escena_clic "$ESCENA_VENTANA" 11 15 3
escena_ventana 10 "$MARCOS" menu ''
eval "$(xdotool getwindowgeometry --shell "$ESCENA_VENTANA")"
foto menu
escena_clic "$ESCENA_VENTANA" $((WIDTH / 2)) $((HEIGHT * 3 / 4))
escena_esperar 15 "que marcos termine" escena_terminado "$MARCOS"
charlar "$CL" "sigues ahi"
responder "$LUCIA" Return aviso
# Nothing went out: the line is not among her own.
copiar "$CL" "${PROPIAS[@]}"
escena_esperar 10 "las líneas propias de lucia" copiado "te escribo mientras descansas"
! copiado "sigues ahi" || falla "la línea se dio por enviada"
foto

paso salida
# Closing the main window ends the client.
escena_teclas "$PL" alt+F4
escena_esperar 15 "que lucia termine" escena_terminado "$LUCIA"
foto
echo "Recorrido completo; capturas en $ARTEFACTOS"
