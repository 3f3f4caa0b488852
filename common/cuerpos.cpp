/*
 * Builds each form body by plain concatenation of names and values. The presence scripts also get
 * the day's file name.
 */
#include "cuerpos.h"

namespace cuerpos {

// Day and month are zero-padded to two digits, so the name is always 12 characters for four-digit
// years.
QString fecha(const QDate& dia) { return dia.toString(QStringLiteral("ddMMyyyy")) + ".txt"; }

QString addnick(const QString& nick, const QString& ip, const QDate& dia) {
    // The fec field carries the file name, extension included, not a bare date.
    return "nick=" + nick + "&ip=" + ip + "&fec=" + fecha(dia);
}

QString conFecha(const QString& valor, const QDate& dia) {
    return "nick=" + valor + "&fec=" + fecha(dia);
}

QString promocion() { return QStringLiteral("nick=tolk"); }

QString encuentra(const QString& campo, const QString& valor) {
    return "campo=" + campo + "&valor=" + valor;
}

QString minipostal() { return QStringLiteral("campo=hola"); }

QString valida(const QString& nick, const QString& paswd) {
    return "nick=" + nick + "&paswd=" + paswd;
}

QString regnick(const QString& nick, const QString& nombres, const QString& email,
                const QString& tel, const QString& ciudad, const QString& pais,
                const QString& paswd) {
    // The field order is the record's: nick, names, e-mail, telephone, city, country, then the
    // password.
    return "nick=" + nick + "&nombres=" + nombres + "&email=" + email + "&tel=" + tel +
           "&ciudad=" + ciudad + "&pais=" + pais + "&paswd=" + paswd;
}

}  // namespace cuerpos
