// Accounts, logins and presence.
#include <QVariant>

#include "almacen.h"

namespace {

// The order matters: `aUsuario` reads the values by position 0 to 5.
const QString kCamposUsuario = QStringLiteral("nick, nombres, email, telefono, ciudad, pais");

// Expects at least six values in the order of kCamposUsuario.
Usuario aUsuario(const QVariantList& v) {
    return {v[0].toString(), v[1].toString(), v[2].toString(),
            v[3].toString(), v[4].toString(), v[5].toString()};
}

// yyyy-mm-dd, as QDate::toString(Qt::ISODate) writes it for the years a form can give
// (1 to 9999), without its formatter: this runs on every presence lookup.
QString textoDia(const QDate& dia) {
    // E.g. 2024-03-05: a/1000=2, a/100=20→0, a/10=202→2, a=2024→4 gives "2024", then m=3 gives
    // "03" and d=5 gives "05". A year below 1000 is zero-padded, e.g. 999 → "0999".
    int a = 0, m = 0, d = 0;
    dia.getDate(&a, &m, &d);
    const auto cifra = [](int n) { return QChar(u'0' + n % 10); };
    const QChar t[10] = {cifra(a / 1000), cifra(a / 100), cifra(a / 10), cifra(a),      u'-',
                         cifra(m / 10),   cifra(m),       u'-',          cifra(d / 10), cifra(d)};
    return QString(t, 10);
}

}  // namespace

// Keyed by the folded nick: when any case variant exists, DO NOTHING affects 0 rows and the result
// is false. The folded nombres and email are stored for `buscar`, and the hash is stored as
// Latin-1 text.
bool Almacen::alta(const Usuario& u, const QByteArray& hash, qint64 ahora) {
    const auto cerrojo = escritura();
    return correr(
               "INSERT INTO usuarios (clave, " + kCamposUsuario +
                   ", nombres_min, email_min, hash, alta) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (clave) DO NOTHING",
               {claveDe(u.nick), u.nick, u.nombres, u.email, u.telefono, u.ciudad, u.pais,
                u.nombres.toCaseFolded(), u.email.toCaseFolded(), QString::fromLatin1(hash), ahora})
               .numRowsAffected() == 1;
}

std::optional<Usuario> Almacen::usuario(const QString& clave) {
    // Built once, so every call uses the same text and therefore the same cached statement.
    static const QString sql = "SELECT " + kCamposUsuario + " FROM usuarios WHERE clave = ?";
    const auto f = fila(sql, {clave});
    if (!f) return std::nullopt;
    return aUsuario(*f);
}

std::optional<std::pair<Usuario, QByteArray>> Almacen::usuarioConHash(const QString& clave) {
    static const QString sql = "SELECT " + kCamposUsuario + ", hash FROM usuarios WHERE clave = ?";
    const auto f = fila(sql, {clave});
    if (!f) return std::nullopt;
    // Column 6 is the hash after the six user fields; toLatin1 mirrors the fromLatin1 in `alta`.
    return std::pair{aUsuario(*f), f->at(6).toString().toLatin1()};
}

bool Almacen::baja(const QString& clave) {
    const auto cerrojo = escritura();
    bool habia = false;
    // All deletes share one transaction. `habia` is overwritten on each pass, so it ends up
    // telling only whether a usuarios row went away.
    enTransaccion([&] {
        for (const char* tabla : {"presencias", "ingresos", "usuarios"})
            habia = correr(QStringLiteral("DELETE FROM %1 WHERE clave = ?").arg(tabla), {clave})
                        .numRowsAffected() > 0;
    });
    return habia;
}

bool Almacen::hayUsuarios() {
    return fila(QStringLiteral("SELECT 1 FROM usuarios LIMIT 1"), {}).has_value();
}

QList<Usuario> Almacen::buscar(Campo campo, const QString& valor, int limite) {
    // Each choice searches a folded column: clave for the nick, and the copies made by `alta` for
    // nombres and email.
    const char* columna = campo == Campo::Nick      ? "clave"
                          : campo == Campo::Nombres ? "nombres_min"
                                                    : "email_min";
    // A plain substring search: SQLite compiles a statement with LIKE anew for every pattern
    // bound to it.
    QSqlQuery& q = correr(QStringLiteral("SELECT nick, nombres, email FROM usuarios "
                                         "WHERE %1(%2, ?) > 0 ORDER BY clave LIMIT ?")
                              .arg(postgres_ ? "strpos" : "instr", columna),
                          {valor.toCaseFolded(), limite});
    QList<Usuario> r;
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return r;
}

void Almacen::anotarIngreso(const QString& clave, const QString& origen, qint64 ahora) {
    const auto cerrojo = escritura();
    // One row per nick and source address, holding the latest login.
    correr(QStringLiteral("INSERT INTO ingresos (clave, origen, momento) VALUES (?, ?, ?) "
                          "ON CONFLICT (clave, origen) DO UPDATE SET momento = excluded.momento"),
           {clave, origen, ahora});
}

void Almacen::anotarFallo(const QString& clave, qint64 ahora) {
    const auto cerrojo = escritura();
    // Every failure adds a row; `fallosDesde` counts those in a time window.
    correr(QStringLiteral("INSERT INTO fallos (clave, momento) VALUES (?, ?)"), {clave, ahora});
}

int Almacen::fallosDesde(const QString& clave, qint64 desde) {
    const auto f =
        fila(QStringLiteral("SELECT COUNT(*) FROM fallos WHERE clave = ? AND momento >= ?"),
             {clave, desde});
    // COUNT always gives one row; the 0 covers only the optional being empty.
    return f ? f->at(0).toInt() : 0;
}

bool Almacen::anotarPresencia(const QString& clave, const QDate& dia, const QString& ip,
                              qint64 ahora, const QString& origen, qint64 ingresoDesde) {
    const auto cerrojo = escritura();
    // The check and the write in one statement: one trip to the database, and no login can
    // lapse in between.
    return correr(QStringLiteral(
                      "INSERT INTO presencias (clave, dia, ip, momento) "
                      "SELECT ?, ?, ?, CAST(? AS BIGINT) WHERE EXISTS (SELECT 1 FROM ingresos "
                      "WHERE clave = ? AND origen = ? AND momento >= ?) "
                      "ON CONFLICT (clave, dia) DO UPDATE SET ip = excluded.ip, "
                      "momento = excluded.momento"),
                  {clave, textoDia(dia), ip, ahora, clave, origen, ingresoDesde})
               .numRowsAffected() == 1;
}

std::optional<std::pair<QString, QString>> Almacen::presencia(const QString& clave,
                                                              const QDate& dia) {
    // The JOIN returns the nick as registered, not its folded key.
    const auto f = fila(QStringLiteral("SELECT u.nick, p.ip FROM presencias p "
                                       "JOIN usuarios u ON u.clave = p.clave "
                                       "WHERE p.clave = ? AND p.dia = ?"),
                        {clave, textoDia(dia)});
    if (!f) return std::nullopt;
    return std::pair{f->at(0).toString(), f->at(1).toString()};
}

std::optional<QString> Almacen::nickEn(const QString& ip, const QDate& dia) {
    // Several users behind one address: the latest to announce itself answers.
    const auto f = fila(QStringLiteral("SELECT u.nick FROM presencias p "
                                       "JOIN usuarios u ON u.clave = p.clave "
                                       "WHERE p.ip = ? AND p.dia = ? "
                                       "ORDER BY p.momento DESC LIMIT 1"),
                        {ip, textoDia(dia)});
    if (!f) return std::nullopt;
    return f->at(0).toString();
}

// Three separate statements with no transaction: each delete stands on its own. `dia` compares as
// text, which orders like dates since `textoDia` pads every field.
void Almacen::purgar(const QDate& primerDia, qint64 ingresosDesde, qint64 fallosDesde) {
    const auto cerrojo = escritura();
    correr(QStringLiteral("DELETE FROM presencias WHERE dia < ?"), {textoDia(primerDia)});
    correr(QStringLiteral("DELETE FROM ingresos WHERE momento < ?"), {ingresosDesde});
    correr(QStringLiteral("DELETE FROM fallos WHERE momento < ?"), {fallosDesde});
}
