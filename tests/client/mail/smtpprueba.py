"""A mail relay for the client's tests, on 127.0.0.1 and a port the system picks.

    /usr/bin/python3 smtpprueba.py FOLDER [RECIPIENT[=FAULT] ...]

Prints the port on its first line, then serves until it is stopped. Each message taken is
stored as FOLDER/N.json: the envelope, the bytes as received (after the relay undid the
dot doubling) and what a standard mail parser reads in them. Recipients named on the
command line are refused with 550; with "=rcpt" the relay accepts the recipient instead
and closes the connection right after its answer, with "=datos" it takes the whole block
and closes the connection without answering it and without keeping the message.
"""
import asyncio
import email
import email.header
import email.policy
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class Guardar:
    def __init__(self, carpeta, destinatarios):
        self.carpeta = carpeta
        self.fallos = dict(d.partition('=')[::2] for d in destinatarios)
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        fallo = self.fallos.get(address)
        if fallo == '':
            return '550 5.1.1 Destinatario desconocido'
        if fallo == 'rcpt':
            # Runs once the answer below has been handed to the connection.
            asyncio.get_running_loop().call_soon(server.transport.close)
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        if any(self.fallos.get(d) == 'datos' for d in envelope.rcpt_tos):
            server.transport.close()
            return '250 nunca sale'
        mensaje = email.message_from_bytes(envelope.original_content, policy=email.policy.compat32)
        asunto = str(email.header.make_header(email.header.decode_header(mensaje['Subject'] or '')))
        cuerpo = mensaje.get_payload(decode=True) or b''
        self.n += 1
        datos = {
            'mail_from': envelope.mail_from,
            'rcpt_tos': envelope.rcpt_tos,
            'crudo': envelope.original_content.decode('latin-1'),
            'asunto': asunto,
            'cuerpo': cuerpo.decode(mensaje.get_content_charset() or 'ascii'),
            'de': mensaje['From'],
            'para': mensaje['To'],
        }
        # Written whole, then renamed: a reader never sees half a message.
        final = os.path.join(self.carpeta, '%d.json' % self.n)
        with open(final + '.tmp', 'w', encoding='utf-8') as f:
            json.dump(datos, f)
        os.replace(final + '.tmp', final)
        return '250 Mensaje aceptado'


async def main():
    guardar = Guardar(sys.argv[1], sys.argv[2:])
    bucle = asyncio.get_running_loop()
    servidor = await bucle.create_server(
        lambda: SMTP(guardar, hostname='relay.prueba', loop=bucle), '127.0.0.1', 0)
    print(servidor.sockets[0].getsockname()[1], flush=True)
    await servidor.serve_forever()


asyncio.run(main())
