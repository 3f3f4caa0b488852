#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// The operator's log, on standard error, one line per request:
//   2026-03-05T10:04:59.123Z 127.0.0.1 POST /cgi-bin/busnick.pl 200 0.312ms
// Only the path goes in, never a query, a body, a password or a hash.
namespace bitacora {

void peticion(const QString& origen, QByteArrayView metodo, QByteArrayView ruta, int estado,
              qint64 nanosegundos);

// Anything else worth the operator's eye (start, stop, a failing database); written at once.
void aviso(const QString& texto);

// Request lines are buffered, since a write per request would cost more than the request;
// the server calls this a few times a second, and at its stop.
void usarBuffer();
void vaciar();

// The caller's address as the directory records it: IPv4 in dotted form even when it came
// in through an IPv6 socket.
QString origen(const QHostAddress& a);

}  // namespace bitacora
