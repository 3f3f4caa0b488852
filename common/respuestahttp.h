#pragma once

#include <QByteArray>

// The directory's reply to one request as it arrives on the connection: an HTTP/1.x status
// line, header lines up to an empty line, then a body framed by Content-Length, by chunks
// (Transfer-Encoding: chunked) or by the end of the connection. Only the first `maximo`
// bytes of a body are ever used. Informational replies (1xx) before the real one are passed
// over. Lines may end in CR LF or LF alone.
namespace http {

struct Lectura {
    enum Estado { Falta, Lista, Mala };
    Estado estado = Falta;  // Falta: the reply is not complete yet
    int codigo = 0;         // the status, once the status line is in
    QByteArray cuerpo;      // at most `maximo` bytes
    // The connection can carry the next request: the whole body was read, nothing came
    // after it, and neither side asked to close.
    bool seguir = false;
};

// Reads `llegado`, everything received so far for the request, from its start; `cerrada`
// says the server has closed the connection after those bytes. A reply cut short by the
// close, or that breaks the framing, is Mala.
Lectura leerRespuesta(const QByteArray& llegado, bool cerrada, qsizetype maximo);

}  // namespace http
