#include "respuestahttp.h"

namespace http {

namespace {

// A reply still incomplete past this many bytes is no directory reply (they are a few
// header lines and at most a few KB of body, chunk lines included).
constexpr qsizetype kLimite = 64 * 1024;

// The line that starts at `*pos`, without its CR LF or LF, moving `*pos` past it; false
// when its end has not arrived yet.
bool linea(const QByteArray& t, qsizetype* pos, QByteArray* salida) {
    const qsizetype fin = t.indexOf('\n', *pos);
    if (fin < 0) return false;
    *salida = t.mid(*pos, fin - *pos);
    if (salida->endsWith('\r')) salida->chop(1);
    *pos = fin + 1;
    return true;
}

Lectura mala() {
    Lectura l;
    l.estado = Lectura::Mala;
    return l;
}

// A chunked body from `pos`: each chunk is its size in hex (extensions after ";" ignored),
// a line end, the data and a line end; size 0 ends it, followed by trailer lines up to an
// empty one.
Lectura leerTrozos(const QByteArray& t, qsizetype pos, qsizetype maximo, bool cerrar, Lectura l) {
    QByteArray tamano;
    while (linea(t, &pos, &tamano)) {
        if (const qsizetype extension = tamano.indexOf(';'); extension >= 0)
            tamano.truncate(extension);
        bool ok = false;
        const qint64 n = tamano.trimmed().toLongLong(&ok, 16);
        if (!ok || n < 0) return mala();
        if (n == 0) {
            QByteArray trailer;
            do {
                if (!linea(t, &pos, &trailer)) return l;
            } while (!trailer.isEmpty());
            l.estado = Lectura::Lista;
            l.seguir = !cerrar && pos == t.size();
            return l;
        }
        const qsizetype tomar = qsizetype(qMin<qint64>(n, maximo - l.cuerpo.size()));
        if (t.size() - pos < tomar) return l;
        l.cuerpo += t.mid(pos, tomar);
        if (l.cuerpo.size() == maximo) {
            // The rest is never read, so the connection cannot carry another request.
            l.estado = Lectura::Lista;
            return l;
        }
        pos += tomar;
        QByteArray fin;
        if (!linea(t, &pos, &fin)) return l;
        if (!fin.isEmpty()) return mala();
    }
    return l;
}

Lectura leer(const QByteArray& t, bool cerrada, qsizetype maximo) {
    qsizetype pos = 0;
    QByteArray l;
    while (true) {  // once per header block: informational replies come before the real one
        if (!linea(t, &pos, &l)) return {};
        // "HTTP/1.1 200 OK"
        if (!l.startsWith("HTTP/1.") || l.size() < 12 || l[8] != ' ') return mala();
        bool ok = false;
        Lectura r;
        r.codigo = l.mid(9, 3).toInt(&ok);
        if (!ok || r.codigo < 100 || (l.size() > 12 && l[12] != ' ')) return mala();
        bool cerrar = l[7] == '0';  // HTTP/1.0 closes unless told otherwise
        qint64 largo = -1;
        bool trozos = false;
        while (true) {
            if (!linea(t, &pos, &l)) return r;
            if (l.isEmpty()) break;
            const qsizetype dos = l.indexOf(':');
            if (dos <= 0) return mala();
            const QByteArray nombre = l.left(dos).trimmed().toLower();
            const QByteArray valor = l.mid(dos + 1).trimmed().toLower();
            if (nombre == "content-length") {
                const qint64 n = valor.toLongLong(&ok);
                if (!ok || n < 0 || (largo >= 0 && n != largo)) return mala();
                largo = n;
            } else if (nombre == "transfer-encoding") {
                // No coding was asked for, so none but chunks can be read.
                if (valor != "chunked") return mala();
                trozos = true;
            } else if (nombre == "connection") {
                if (valor.contains("close"))
                    cerrar = true;
                else if (valor.contains("keep-alive"))
                    cerrar = false;
            }
        }
        if (r.codigo < 200) continue;
        cerrar = cerrar || cerrada;
        if (r.codigo == 204 || r.codigo == 304) {
            largo = 0;
            trozos = false;
        }
        if (trozos) return leerTrozos(t, pos, maximo, cerrar, r);
        const qsizetype hay = t.size() - pos;
        if (largo >= 0) {
            const qsizetype quiero = qsizetype(qMin<qint64>(largo, maximo));
            if (hay < quiero) return r;
            r.cuerpo = t.mid(pos, quiero);
            r.estado = Lectura::Lista;
            r.seguir = !cerrar && hay == largo;
            return r;
        }
        // Without a length the body runs to the close.
        if (hay >= maximo || cerrada) {
            r.cuerpo = t.mid(pos, maximo);
            r.estado = Lectura::Lista;
        }
        return r;
    }
}

}  // namespace

Lectura leerRespuesta(const QByteArray& llegado, bool cerrada, qsizetype maximo) {
    const Lectura r = leer(llegado, cerrada, maximo);
    // Cut short by the close, or longer than any directory reply.
    if (r.estado == Lectura::Falta && (cerrada || llegado.size() > kLimite)) return mala();
    return r;
}

}  // namespace http
