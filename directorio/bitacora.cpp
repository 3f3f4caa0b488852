#include "bitacora.h"

#include <QDateTime>
#include <cstdio>

namespace bitacora {

namespace {

QByteArray sello() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
}

// One write per line keeps the lines of several threads whole.
void escribir(const QByteArray& linea) {
    std::fwrite(linea.constData(), 1, static_cast<size_t>(linea.size()), stderr);
}

}  // namespace

void peticion(const QString& origen, QByteArrayView metodo, QByteArrayView ruta, int estado,
              qint64 nanosegundos) {
    QByteArrayView camino = ruta;
    if (const qsizetype q = camino.indexOf('?'); q >= 0) camino = camino.first(q);
    if (camino.size() > 200) camino = camino.first(200);
    QByteArray linea = sello();
    linea += ' ' + origen.toLatin1() + ' ' +
             metodo.first(qMin<qsizetype>(metodo.size(), 16)).toByteArray() + ' ' +
             camino.toByteArray() + ' ' + QByteArray::number(estado) + ' ' +
             QByteArray::number(nanosegundos / 1e6, 'f', 3) + "ms\n";
    escribir(linea);
}

void aviso(const QString& texto) { escribir(sello() + ' ' + texto.toUtf8() + '\n'); }

QString origen(const QHostAddress& a) {
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : a.toString();
}

}  // namespace bitacora
