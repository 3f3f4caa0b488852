/*
 * Answers tests' HTTP requests from per-path queues. Each accepted socket is read on every
 * readyRead, and partial input is kept in a property on the socket until a whole request has
 * arrived. Each complete request is recorded, recibida is emitted, and then the reply is written
 * unless the path is set to stay silent.
 */
#include "servidorprueba.h"

#include <QTcpSocket>

ServidorPrueba::ServidorPrueba(const QHostAddress& direccion, QObject* parent) : QObject(parent) {
    servidor_.listen(direccion, 0);
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection; parenting each socket to the server deletes it along
        // with the server.
        while (QTcpSocket* s = servidor_.nextPendingConnection()) {
            s->setParent(this);
            ++conexiones;
            connect(s, &QTcpSocket::readyRead, this, [this, s] { atender(s); });
        }
    });
}

QString ServidorPrueba::base() const {
    return QStringLiteral("http://%1:%2").arg(servidor_.serverAddress().toString()).arg(puerto());
}

// Replaces the path's whole queue with one answer, which then repeats, because atender never
// removes the last entry.
void ServidorPrueba::responder(const QByteArray& ruta, const QByteArray& cuerpo, int estado) {
    Respuesta r;
    r.cuerpo = cuerpo;
    r.estado = estado;
    tabla_[ruta] = {r};
}

void ServidorPrueba::callar(const QByteArray& ruta) {
    Respuesta r;
    r.silencio = true;
    tabla_[ruta] = {r};
}

void ServidorPrueba::responderEnOrden(const QByteArray& ruta, const QList<QByteArray>& cuerpos) {
    QList<Respuesta> lista;
    for (const QByteArray& c : cuerpos) {
        Respuesta r;
        r.cuerpo = c;
        lista << r;
    }
    tabla_[ruta] = lista;
}

void ServidorPrueba::responderCon(const QByteArray& ruta, const Respuesta& r) {
    tabla_[ruta] = {r};
}

void ServidorPrueba::atender(QTcpSocket* s) {
    QByteArray pendiente = s->property("pendiente").toByteArray() + s->readAll();
    const qsizetype fin = pendiente.indexOf("\r\n\r\n");
    if (fin < 0) {
        s->setProperty("pendiente", pendiente);
        return;
    }
    // Lines are split on "\n" alone; the "\r" left at each end is removed by trimmed.
    const QList<QByteArray> lineas = pendiente.left(fin).split('\n');
    Peticion p;
    const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
    p.metodo = primera.value(0);
    p.ruta = primera.value(1);
    qsizetype largo = 0;
    for (const QByteArray& l : lineas.mid(1)) {
        const qsizetype dos = l.indexOf(':');
        // Header names are compared lowercased, so any capitalization of Content-Length matches.
        const QByteArray nombre = l.left(dos).trimmed().toLower();
        const QByteArray valor = l.mid(dos + 1).trimmed();
        if (nombre == "content-length") largo = valor.toLongLong();
        if (nombre == "content-type") p.tipo = valor;
    }
    // The body starts four bytes after fin; with headers ending at 100 and Content-Length 20, the
    // request is handled once 124 bytes are buffered. Without Content-Length, largo is 0 and it is
    // handled at the blank line.
    if (pendiente.size() - fin - 4 < largo) {
        s->setProperty("pendiente", pendiente);
        return;
    }
    s->setProperty("pendiente", QByteArray());
    p.cuerpo = pendiente.mid(fin + 4, largo);
    p.origen = QHostAddress(s->peerAddress().toIPv4Address());
    peticiones << p;

    // An unknown path gets an empty queue and a 404 with an empty body.
    QList<Respuesta>& cola = tabla_[p.ruta];
    Respuesta r;
    if (cola.isEmpty()) {
        r.estado = 404;
    } else {
        r = cola.first();
        if (cola.size() > 1) cola.removeFirst();
    }
    // Emitted before replying, so a handler sees the request recorded but still unanswered.
    emit recibida();
    // A silent answer leaves the socket open without a reply.
    if (r.silencio) return;
    QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) +
                        " X\r\nContent-Type: " + r.tipo +
                        "\r\nContent-Length: " + QByteArray::number(r.cuerpo.size()) +
                        (mantener ? "" : "\r\nConnection: close") + "\r\n\r\n" + r.cuerpo;
    s->write(salida);
    if (!mantener) s->disconnectFromHost();
}
