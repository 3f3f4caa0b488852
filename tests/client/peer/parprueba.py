"""A peer for the client's tests, in a process of its own: its pace owes nothing to the
client's event loop, and what it holds is not counted as the client's memory.

    python3 parprueba.py DESDE HACIA PUERTO bloque BYTES
    python3 parprueba.py DESDE HACIA PUERTO textos POR_SEGUNDO SEGUNDOS

Calls HACIA:PUERTO from the address DESDE and starts once a line comes on its standard
input. `bloque` sends BYTES bytes of text in one
piece; `textos` sends "t0 ", "t1 ", ... one by one, POR_SEGUNDO a second for SEGUNDOS
seconds. Both then send "FIN" and print "enviado N" (N: texts sent). Whatever the client
sends meanwhile is printed as "recibido N TEXTO", N being how many texts had gone out when
it came. The connection stays open until the client closes it or the process is stopped.
"""
import select
import socket
import sys
import time


def main():
    desde, hacia, puerto, modo = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    s = socket.socket()
    s.bind((desde, 0))
    s.connect((hacia, puerto))
    enviados = 0
    sys.stdin.readline()

    def leer(espera):
        listos, _, _ = select.select([s], [], [], espera)
        if not listos:
            return
        datos = s.recv(65536)
        if not datos:
            sys.exit(0)
        print('recibido', enviados, datos.decode('latin-1'), flush=True)

    if modo == 'bloque':
        s.sendall(b'x' * int(sys.argv[5]))
    else:
        por_segundo, segundos = int(sys.argv[5]), float(sys.argv[6])
        inicio = time.monotonic()
        while enviados < por_segundo * segundos:
            # Each text leaves at its own moment; a late start is caught up at once.
            debido = inicio + enviados / por_segundo
            while (falta := debido - time.monotonic()) > 0:
                leer(falta)
            s.sendall(b't%d ' % enviados)
            enviados += 1
    s.sendall(b'FIN')
    print('enviado', enviados, flush=True)
    while True:
        leer(None)


main()
