#include "encuadre.h"

#include <array>
#include <string_view>

namespace {

// HTTP's separators; with controls, spaces and non-ASCII bytes they cannot be in a token.
constexpr auto kSeparador = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view("()<>@,;:\\\"/[]?={}")) t[c] = true;
    return t;
}();

bool esToken(QByteArrayView t) {
    if (t.isEmpty()) return false;
    for (char c : t) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || kSeparador[u]) return false;
    }
    return true;
}

// Methods that reach the router, which answers them 404 or 405 naming the method the path
// takes, and keeps the connection; any other is refused here and the connection closed.
bool metodoConocido(QByteArrayView m) {
    for (const char* conocido : {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"})
        if (m == conocido) return true;
    return false;
}

// The next line of `resto`, without its line feed nor a carriage return before it; `resto`
// moves past it.
QByteArrayView linea(QByteArrayView& resto) {
    const qsizetype fin = resto.indexOf('\n');
    QByteArrayView l = fin < 0 ? resto : resto.first(fin);
    resto = fin < 0 ? QByteArrayView() : resto.sliced(fin + 1);
    if (l.endsWith('\r')) l.chop(1);
    return l;
}

// Where a header block ends: the first line feed, from `desde` on, followed by an empty line
// ("\n\r\n" or "\n\n"); the length of that end in `largo`.
qsizetype finCabecera(QByteArrayView b, qsizetype desde, qsizetype* largo) {
    for (qsizetype i = b.indexOf('\n', desde); i >= 0; i = b.indexOf('\n', i + 1)) {
        if (i + 1 < b.size() && b[i + 1] == '\n') {
            *largo = 2;
            return i;
        }
        if (i + 2 < b.size() && b[i + 1] == '\r' && b[i + 2] == '\n') {
            *largo = 3;
            return i;
        }
    }
    return -1;
}

Encuadre::Rechazo rechazo(int estado, const char* motivo) { return {estado, motivo}; }

}  // namespace

std::optional<Encuadre::Rechazo> Encuadre::alimentar(QByteArrayView datos) {
    while (!datos.isEmpty()) {
        if (enCuerpo_) {
            const qint64 toma = qMin<qint64>(resto_, datos.size());
            cuerpo_.append(datos.first(toma));
            resto_ -= toma;
            datos = datos.sliced(toma);
            if (resto_ == 0) completa();
            continue;
        }
        // Blank lines between requests are tolerated: some clients end a body with a line end.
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
        // An end that began in the bytes before is at most two bytes back.
        qsizetype largoFin = 0;
        const qsizetype fin = finCabecera(cabecera_, qMax<qsizetype>(0, antes - 2), &largoFin);
        if (fin < 0) {
            if (cabecera_.size() > kCabeceras) return rechazo(431, "cabeceras demasiado largas");
            return std::nullopt;
        }
        const qsizetype usados = fin + largoFin - antes;
        cabecera_.truncate(fin + 1);
        if (cabecera_.size() > kCabeceras) return rechazo(431, "cabeceras demasiado largas");
        if (auto r = cabeceras()) return r;
        cabecera_.resize(0);  // emptied, not freed: it serves the next request too
        datos = datos.sliced(usados);
        if (resto_ > 0)
            enCuerpo_ = true;
        else
            completa();
    }
    return std::nullopt;
}

void Encuadre::completa() {
    listas_.append({metodo_, ruta_, std::exchange(cuerpo_, {})});
    enCuerpo_ = false;
    enCurso_ = false;
    ++completas_;
}

std::optional<Encuadre::Rechazo> Encuadre::cabeceras() {
    // Views into the block, not copies: this runs on every request.
    QByteArrayView resto(cabecera_);
    if (resto.isEmpty()) return rechazo(400, "petición vacía");

    const QByteArrayView primera = linea(resto);
    const qsizetype a = primera.indexOf(' ');
    const qsizetype b = a < 0 ? -1 : primera.indexOf(' ', a + 1);
    if (b < 0 || primera.indexOf(' ', b + 1) >= 0)
        return rechazo(400, "línea de petición mal formada");
    const QByteArrayView metodo = primera.first(a);
    const QByteArrayView ruta = primera.sliced(a + 1, b - a - 1);
    const QByteArrayView version = primera.sliced(b + 1);
    if (!esToken(metodo) || ruta.isEmpty() || !(version == "HTTP/1.1" || version == "HTTP/1.0"))
        return rechazo(400, "línea de petición mal formada");
    metodo_ = metodo.toByteArray();
    ruta_ = ruta.toByteArray();
    for (char c : ruta)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return rechazo(400, "ruta mal formada");
    if (!metodoConocido(metodo)) return rechazo(405, "método no admitido");

    resto_ = 0;
    bool conLargo = false;
    while (!resto.isEmpty()) {
        const QByteArrayView l = linea(resto);
        const qsizetype dos = l.indexOf(':');
        if (dos <= 0 || !esToken(l.first(dos))) return rechazo(400, "cabecera mal formada");
        const QByteArrayView nombre = l.first(dos);
        const QByteArrayView valor = l.sliced(dos + 1).trimmed();
        for (char c : valor)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                return rechazo(400, "cabecera mal formada");
        if (nombre.compare("transfer-encoding", Qt::CaseInsensitive) == 0)
            return rechazo(411, "cuerpo sin largo");
        if (nombre.compare("content-length", Qt::CaseInsensitive) == 0) {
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
