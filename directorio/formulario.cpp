#include "formulario.h"

#include "codepage.h"
#include "configuracion.h"

namespace formulario {

Formulario leer(const QByteArray& cuerpo) {
    Formulario f;
    if (cuerpo.isEmpty()) return f;
    // One byte is one character in this code page, so "&" and "=" split the text as they
    // would the bytes; decoding once is much cheaper than once a piece.
    const QString texto = codepage::decodificar(cuerpo);
    for (QStringView par : QStringView(texto).split(u'&')) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual < 0)
            f.append({par.toString(), QString()});
        else
            f.append({par.left(igual).toString(), par.mid(igual + 1).toString()});
    }
    return f;
}

std::optional<QString> valor(const Formulario& f, QStringView nombre) {
    for (const auto& [n, v] : f)
        if (n == nombre) return v;
    return std::nullopt;
}

std::optional<QDate> leerFecha(const QString& fec) {
    if (fec.size() != 12 || !fec.endsWith(QLatin1String(".txt"))) return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (fec[i] < QLatin1Char('0') || fec[i] > QLatin1Char('9')) return std::nullopt;
    // The digits read in place: every presence script comes through here.
    const auto numero = [&fec](int desde, int cifras) {
        int n = 0;
        for (int i = desde; i < desde + cifras; ++i) n = n * 10 + (fec[i].unicode() - '0');
        return n;
    };
    const QDate d(numero(4, 4), numero(2, 2), numero(0, 2));
    if (!d.isValid()) return std::nullopt;
    return d;
}

QByteArray registro(const QStringList& campos) {
    return campos.isEmpty() ? QByteArray() : codepage::codificar(campos.join(u':') + u':');
}

QByteArray juntar(const QList<QByteArray>& piezas, QByteArrayView cierre, qsizetype maximo) {
    QByteArray r;
    for (const QByteArray& p : piezas) {
        if (r.size() + p.size() + cierre.size() > maximo) break;
        r += p;
        r += cierre;
    }
    return r;
}

QByteArray lineas(const QStringList& lineas, qsizetype maximo) {
    QList<QByteArray> piezas;
    for (const QString& l : lineas) piezas.append(codepage::codificar(l));
    // The last line carries no line feed, so it may use the byte its separator would take.
    QByteArray r = juntar(piezas, "\n", maximo + 1);
    r.chop(r.isEmpty() ? 0 : 1);
    return r;
}

bool valorLimpio(const QString& v) {
    if (!valorDeRegistroValido(v)) return false;
    for (QChar c : v)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

}  // namespace formulario
