// Accounts, logins and presence.
#include <QVariant>

#include "almacen.h"

namespace {

Usuario leerUsuario(const QSqlQuery& q, int desde = 0) {
    return {q.value(desde).toString(),     q.value(desde + 1).toString(),
            q.value(desde + 2).toString(), q.value(desde + 3).toString(),
            q.value(desde + 4).toString(), q.value(desde + 5).toString()};
}

// LIKE takes "%" and "_" as wildcards; a typed "%" must match itself.
QString patron(const QString& valor) {
    QString p = valor;
    p.replace('\\', QLatin1String("\\\\")).replace('%', QLatin1String("\\%"));
    p.replace('_', QLatin1String("\\_"));
    return '%' + p + '%';
}

QString textoDia(const QDate& dia) { return dia.toString(Qt::ISODate); }

const QString kCamposUsuario = QStringLiteral("nick, nombres, email, telefono, ciudad, pais");

}  // namespace

bool Almacen::alta(const Usuario& u, const QByteArray& hash, qint64 ahora) {
    QSqlQuery& q =
        preparar("INSERT INTO usuarios (clave, " + kCamposUsuario +
                 ", nombres_min, email_min, hash, alta) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                 "ON CONFLICT (clave) DO NOTHING");
    const QList<QVariant> valores{claveDe(u.nick),
                                  u.nick,
                                  u.nombres,
                                  u.email,
                                  u.telefono,
                                  u.ciudad,
                                  u.pais,
                                  u.nombres.toCaseFolded(),
                                  u.email.toCaseFolded(),
                                  QString::fromLatin1(hash),
                                  ahora};
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    correr(q);
    return q.numRowsAffected() == 1;
}

std::optional<Usuario> Almacen::usuario(const QString& clave) {
    QSqlQuery& q = preparar("SELECT " + kCamposUsuario + " FROM usuarios WHERE clave = ?");
    q.bindValue(0, clave);
    correr(q);
    if (!q.next()) return std::nullopt;
    Usuario u = leerUsuario(q);
    q.finish();
    return u;
}

std::optional<std::pair<Usuario, QByteArray>> Almacen::usuarioConHash(const QString& clave) {
    QSqlQuery& q = preparar("SELECT " + kCamposUsuario + ", hash FROM usuarios WHERE clave = ?");
    q.bindValue(0, clave);
    correr(q);
    if (!q.next()) return std::nullopt;
    std::pair<Usuario, QByteArray> r{leerUsuario(q), q.value(6).toString().toLatin1()};
    q.finish();
    return r;
}

bool Almacen::baja(const QString& clave) {
    bool habia = false;
    enTransaccion([&] {
        for (const char* tabla : {"presencias", "ingresos", "usuarios"}) {
            QSqlQuery& q = preparar(QStringLiteral("DELETE FROM %1 WHERE clave = ?").arg(tabla));
            q.bindValue(0, clave);
            correr(q);
            habia = q.numRowsAffected() > 0;
        }
    });
    return habia;
}

bool Almacen::hayUsuarios() {
    QSqlQuery& q = preparar(QStringLiteral("SELECT 1 FROM usuarios LIMIT 1"));
    correr(q);
    const bool hay = q.next();
    q.finish();
    return hay;
}

QList<Usuario> Almacen::buscar(Campo campo, const QString& valor, int limite) {
    const char* columna = campo == Campo::Nick      ? "clave"
                          : campo == Campo::Nombres ? "nombres_min"
                                                    : "email_min";
    QSqlQuery& q = preparar(QStringLiteral("SELECT %1 FROM usuarios WHERE %2 LIKE ? ESCAPE "
                                           "'\\' ORDER BY clave LIMIT ?")
                                .arg(kCamposUsuario, columna));
    q.bindValue(0, patron(valor.toCaseFolded()));
    q.bindValue(1, limite);
    correr(q);
    QList<Usuario> r;
    while (q.next()) r.append(leerUsuario(q));
    return r;
}

void Almacen::anotarIngreso(const QString& clave, const QString& origen, qint64 ahora) {
    QSqlQuery& q = preparar(
        QStringLiteral("INSERT INTO ingresos (clave, origen, momento) VALUES (?, ?, ?) "
                       "ON CONFLICT (clave, origen) DO UPDATE SET momento = excluded.momento"));
    q.bindValue(0, clave);
    q.bindValue(1, origen);
    q.bindValue(2, ahora);
    correr(q);
}

bool Almacen::ingresoDesde(const QString& clave, const QString& origen, qint64 desde) {
    QSqlQuery& q = preparar(
        QStringLiteral("SELECT 1 FROM ingresos WHERE clave = ? AND origen = ? AND momento >= ?"));
    q.bindValue(0, clave);
    q.bindValue(1, origen);
    q.bindValue(2, desde);
    correr(q);
    const bool hay = q.next();
    q.finish();
    return hay;
}

void Almacen::anotarFallo(const QString& clave, qint64 ahora) {
    QSqlQuery& q = preparar(QStringLiteral("INSERT INTO fallos (clave, momento) VALUES (?, ?)"));
    q.bindValue(0, clave);
    q.bindValue(1, ahora);
    correr(q);
}

int Almacen::fallosDesde(const QString& clave, qint64 desde) {
    QSqlQuery& q =
        preparar(QStringLiteral("SELECT COUNT(*) FROM fallos WHERE clave = ? AND momento >= ?"));
    q.bindValue(0, clave);
    q.bindValue(1, desde);
    correr(q);
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

void Almacen::anotarPresencia(const QString& clave, const QDate& dia, const QString& ip,
                              qint64 ahora) {
    QSqlQuery& q = preparar(QStringLiteral(
        "INSERT INTO presencias (clave, dia, ip, momento) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (clave, dia) DO UPDATE SET ip = excluded.ip, momento = excluded.momento"));
    q.bindValue(0, clave);
    q.bindValue(1, textoDia(dia));
    q.bindValue(2, ip);
    q.bindValue(3, ahora);
    correr(q);
}

std::optional<std::pair<QString, QString>> Almacen::presencia(const QString& clave,
                                                              const QDate& dia) {
    QSqlQuery& q = preparar(
        QStringLiteral("SELECT u.nick, p.ip FROM presencias p JOIN usuarios u ON u.clave = p.clave "
                       "WHERE p.clave = ? AND p.dia = ?"));
    q.bindValue(0, clave);
    q.bindValue(1, textoDia(dia));
    correr(q);
    if (!q.next()) return std::nullopt;
    std::pair<QString, QString> r{q.value(0).toString(), q.value(1).toString()};
    q.finish();
    return r;
}

std::optional<QString> Almacen::nickEn(const QString& ip, const QDate& dia) {
    // Several users behind one address: the latest to announce itself answers.
    QSqlQuery& q = preparar(
        QStringLiteral("SELECT u.nick FROM presencias p JOIN usuarios u ON u.clave = p.clave "
                       "WHERE p.ip = ? AND p.dia = ? ORDER BY p.momento DESC LIMIT 1"));
    q.bindValue(0, ip);
    q.bindValue(1, textoDia(dia));
    correr(q);
    if (!q.next()) return std::nullopt;
    const QString nick = q.value(0).toString();
    q.finish();
    return nick;
}

void Almacen::purgar(const QDate& primerDia, qint64 ingresosDesde, qint64 fallosDesde) {
    QSqlQuery& p = preparar(QStringLiteral("DELETE FROM presencias WHERE dia < ?"));
    p.bindValue(0, textoDia(primerDia));
    correr(p);
    QSqlQuery& i = preparar(QStringLiteral("DELETE FROM ingresos WHERE momento < ?"));
    i.bindValue(0, ingresosDesde);
    correr(i);
    QSqlQuery& f = preparar(QStringLiteral("DELETE FROM fallos WHERE momento < ?"));
    f.bindValue(0, fallosDesde);
    correr(f);
}
