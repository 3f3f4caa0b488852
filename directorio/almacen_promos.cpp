// Advertising lines, the bulletin and postcards.
#include <QVariant>

#include "almacen.h"

QList<std::pair<qint64, QString>> Almacen::lineas() {
    QSqlQuery& q = preparar(QStringLiteral("SELECT id, texto FROM publicidad ORDER BY id"));
    correr(q);
    QList<std::pair<qint64, QString>> r;
    while (q.next()) r.append({q.value(0).toLongLong(), q.value(1).toString()});
    return r;
}

qint64 Almacen::agregarLinea(const QString& texto) {
    QSqlQuery& q =
        preparar(QStringLiteral("INSERT INTO publicidad (texto) VALUES (?) RETURNING id"));
    q.bindValue(0, texto);
    correr(q);
    const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return id;
}

bool Almacen::quitarLinea(qint64 id) {
    QSqlQuery& q = preparar(QStringLiteral("DELETE FROM publicidad WHERE id = ?"));
    q.bindValue(0, id);
    correr(q);
    return q.numRowsAffected() > 0;
}

std::optional<std::pair<QString, QString>> Almacen::boletin() {
    QSqlQuery& q = preparar(QStringLiteral("SELECT destino, texto FROM boletin WHERE id = 1"));
    correr(q);
    if (!q.next()) return std::nullopt;
    std::pair<QString, QString> r{q.value(0).toString(), q.value(1).toString()};
    q.finish();
    return r;
}

void Almacen::fijarBoletin(const QString& destino, const QString& texto) {
    QSqlQuery& q = preparar(QStringLiteral(
        "INSERT INTO boletin (id, destino, texto) VALUES (1, ?, ?) "
        "ON CONFLICT (id) DO UPDATE SET destino = excluded.destino, texto = excluded.texto"));
    q.bindValue(0, destino);
    q.bindValue(1, texto);
    correr(q);
}

QList<Grupo> Almacen::grupos() {
    QSqlQuery& q = preparar(QStringLiteral(
        "SELECT g.nombre, p.nombre FROM grupos g LEFT JOIN postales p ON p.grupo = g.nombre "
        "ORDER BY g.orden, p.orden"));
    correr(q);
    QList<Grupo> r;
    while (q.next()) {
        const QString grupo = q.value(0).toString();
        if (r.isEmpty() || r.last().nombre != grupo) r.append({grupo, {}});
        if (!q.value(1).isNull()) r.last().postales.append(q.value(1).toString());
    }
    return r;
}

bool Almacen::existePostal(const QString& nombre) {
    QSqlQuery& q = preparar(QStringLiteral("SELECT 1 FROM postales WHERE nombre = ?"));
    q.bindValue(0, nombre);
    correr(q);
    const bool hay = q.next();
    q.finish();
    return hay;
}

void Almacen::agregarPostal(const QString& grupo, const QString& nombre, const QByteArray& imagen,
                            const QByteArray& vista) {
    enTransaccion([&] {
        QSqlQuery& g = preparar(QStringLiteral(
            "INSERT INTO grupos (nombre, orden) SELECT ?, COALESCE(MAX(orden), 0) + 1 "
            "FROM grupos WHERE true ON CONFLICT (nombre) DO NOTHING"));
        g.bindValue(0, grupo);
        correr(g);
        QSqlQuery& p = preparar(
            QStringLiteral("INSERT INTO postales (nombre, grupo, orden, imagen, vista) "
                           "SELECT ?, ?, COALESCE(MAX(orden), 0) + 1, ?, ? FROM postales"));
        p.bindValue(0, nombre);
        p.bindValue(1, grupo);
        p.bindValue(2, imagen);
        p.bindValue(3, vista);
        correr(p);
    });
}

std::optional<QByteArray> Almacen::imagen(const QString& nombre, bool vista) {
    QSqlQuery& q = preparar(vista ? QStringLiteral("SELECT vista FROM postales WHERE nombre = ?")
                                  : QStringLiteral("SELECT imagen FROM postales WHERE nombre = ?"));
    q.bindValue(0, nombre);
    correr(q);
    if (!q.next()) return std::nullopt;
    QByteArray r = q.value(0).toByteArray();
    q.finish();
    return r;
}
