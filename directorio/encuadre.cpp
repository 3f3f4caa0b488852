#include "encuadre.h"

#include <QList>

namespace {

bool esToken(QByteArrayView t) {
    if (t.isEmpty()) return false;
    for (char c : t) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

// Methods the HTTP parser knows and the router answers (404 or 405); anything else would
// only make the parser drop the connection without a word.
bool metodoConocido(QByteArrayView m) {
    static const QList<QByteArray> conocidos{"GET",    "HEAD",    "POST", "PUT",
                                             "DELETE", "OPTIONS", "PATCH"};
    return conocidos.contains(m.toByteArray());
}

Encuadre::Rechazo rechazo(int estado, const char* motivo) { return {estado, motivo}; }

}  // namespace

std::optional<Encuadre::Rechazo> Encuadre::alimentar(QByteArrayView datos) {
    while (!datos.isEmpty()) {
        if (enCuerpo_) {
            const qint64 toma = qMin<qint64>(resto_, datos.size());
            resto_ -= toma;
            datos = datos.sliced(toma);
            if (resto_ == 0) {
                enCuerpo_ = false;
                enCurso_ = false;
                ++completas_;
            }
            continue;
        }
        // Blank lines between requests are tolerated, as the parser does.
        if (cabecera_.isEmpty()) {
            while (!datos.isEmpty() && (datos.front() == '\r' || datos.front() == '\n'))
                datos = datos.sliced(1);
            if (datos.isEmpty()) break;
        }
        if (cabecera_.isEmpty()) {
            metodo_.clear();
            ruta_.clear();
        }
        enCurso_ = true;
        const qsizetype antes = cabecera_.size();
        cabecera_.append(datos.first(qMin(datos.size(), kCabeceras + 4 - antes)));
        qsizetype fin = cabecera_.indexOf("\n\r\n");
        qsizetype largoFin = 3;
        const qsizetype finLf = cabecera_.indexOf("\n\n");
        if (finLf >= 0 && (fin < 0 || finLf < fin)) {
            fin = finLf;
            largoFin = 2;
        }
        if (fin < 0) {
            if (cabecera_.size() > kCabeceras) return rechazo(431, "cabeceras demasiado largas");
            return std::nullopt;
        }
        const qsizetype usados = fin + largoFin - antes;
        cabecera_.truncate(fin + 1);
        if (cabecera_.size() > kCabeceras) return rechazo(431, "cabeceras demasiado largas");
        if (auto r = cabeceras()) return r;
        cabecera_.clear();
        datos = datos.sliced(usados);
        if (resto_ > 0) {
            enCuerpo_ = true;
        } else {
            enCurso_ = false;
            ++completas_;
        }
    }
    return std::nullopt;
}

std::optional<Encuadre::Rechazo> Encuadre::cabeceras() {
    QList<QByteArray> lineas = cabecera_.split('\n');
    for (QByteArray& l : lineas)
        if (l.endsWith('\r')) l.chop(1);
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    if (lineas.isEmpty()) return rechazo(400, "petición vacía");

    const QList<QByteArray> partes = lineas.first().split(' ');
    if (partes.size() != 3 || !esToken(partes[0]) || partes[1].isEmpty() ||
        !(partes[2] == "HTTP/1.1" || partes[2] == "HTTP/1.0"))
        return rechazo(400, "línea de petición mal formada");
    metodo_ = partes[0];
    ruta_ = partes[1];
    for (char c : ruta_)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return rechazo(400, "ruta mal formada");
    if (!metodoConocido(metodo_)) return rechazo(405, "método no admitido");

    resto_ = 0;
    bool conLargo = false;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray& l = lineas[i];
        const qsizetype dos = l.indexOf(':');
        if (dos <= 0 || !esToken(QByteArrayView(l).first(dos)))
            return rechazo(400, "cabecera mal formada");
        const QByteArray nombre = l.left(dos).toLower();
        const QByteArray valor = l.mid(dos + 1).trimmed();
        for (char c : valor)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                return rechazo(400, "cabecera mal formada");
        if (nombre == "transfer-encoding") return rechazo(411, "cuerpo sin largo");
        if (nombre == "content-length") {
            bool ok = !valor.isEmpty();
            for (char c : valor) ok = ok && c >= '0' && c <= '9';
            if (!ok || conLargo) return rechazo(400, "largo mal formado");
            if (valor.size() > 9 || valor.toLongLong() > kCuerpo)
                return rechazo(413, "cuerpo demasiado largo");
            conLargo = true;
            resto_ = valor.toLongLong();
        }
    }
    return std::nullopt;
}
