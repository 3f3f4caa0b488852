#include "bitacora.h"

#include <cstdio>
#include <ctime>

namespace bitacora {

namespace {

QByteArray sello() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    tm g{};
    gmtime_r(&t.tv_sec, &g);
    char texto[32];
    const int n =
        std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", g.tm_year + 1900,
                      g.tm_mon + 1, g.tm_mday, g.tm_hour, g.tm_min, g.tm_sec, t.tv_nsec / 1000000);
    return QByteArray(texto, n);
}

// One call per line keeps the lines of several threads whole: stdio locks the stream.
void escribir(const QByteArray& linea) {
    std::fwrite(linea.constData(), 1, static_cast<size_t>(linea.size()), stderr);
}

}  // namespace

void peticion(const QString& origen, QByteArrayView metodo, QByteArrayView ruta, int estado,
              qint64 nanosegundos) {
    QByteArrayView camino = ruta;
    if (const qsizetype q = camino.indexOf('?'); q >= 0) camino = camino.first(q);
    // A request cut short before its first line was whole has neither: "-" stands for them.
    const auto campo = [](QByteArrayView v, qsizetype largo) {
        return v.isEmpty() ? QByteArray("-") : v.first(qMin(v.size(), largo)).toByteArray();
    };
    QByteArray linea = sello();
    linea += ' ' + origen.toLatin1() + ' ' + campo(metodo, 16) + ' ' + campo(camino, 200) + ' ' +
             QByteArray::number(estado) + ' ' + QByteArray::number(nanosegundos / 1e6, 'f', 3) +
             "ms\n";
    escribir(linea);
}

void aviso(const QString& texto) {
    escribir(sello() + ' ' + texto.toUtf8() + '\n');
    vaciar();
}

void usarBuffer() {
    static char buffer[64 * 1024];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}

void vaciar() { std::fflush(stderr); }

QString origen(const QHostAddress& a) {
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : a.toString();
}

}  // namespace bitacora
