// Advertising lines, the bulletin and postcards.
#include <QVariant>

#include "almacen.h"

// Ordered by id; the rows are read straight from the cached statement, whose result lasts until it
// runs again.
QList<std::pair<qint64, QString>> Almacen::lineas() {
    QSqlQuery& q = correr(QStringLiteral("SELECT id, texto FROM publicidad ORDER BY id"), {});
    QList<std::pair<qint64, QString>> r;
    while (q.next()) r.append({q.value(0).toLongLong(), q.value(1).toString()});
    return r;
}

qint64 Almacen::agregarLinea(const QString& texto) {
    const auto cerrojo = escritura();
    // RETURNING gives the new id as a one-row result; 0 when no row came back.
    const auto f =
        fila(QStringLiteral("INSERT INTO publicidad (texto) VALUES (?) RETURNING id"), {texto});
    return f ? f->at(0).toLongLong() : 0;
}

bool Almacen::quitarLinea(qint64 id) {
    const auto cerrojo = escritura();
    // True only when a row with that id existed.
    return correr(QStringLiteral("DELETE FROM publicidad WHERE id = ?"), {id}).numRowsAffected() >
           0;
}

std::optional<std::pair<QString, QString>> Almacen::boletin() {
    // The bulletin is the single row with id 1.
    const auto f = fila(QStringLiteral("SELECT destino, texto FROM boletin WHERE id = 1"), {});
    if (!f) return std::nullopt;
    return std::pair{f->at(0).toString(), f->at(1).toString()};
}

void Almacen::fijarBoletin(const QString& destino, const QString& texto) {
    const auto cerrojo = escritura();
    // The upsert on the fixed id 1 keeps at most one bulletin row and overwrites both fields.
    correr(QStringLiteral("INSERT INTO boletin (id, destino, texto) VALUES (1, ?, ?) ON CONFLICT "
                          "(id) DO UPDATE SET destino = excluded.destino, texto = excluded.texto"),
           {destino, texto});
}

QList<Grupo> Almacen::grupos() {
    QSqlQuery& q = correr(QStringLiteral("SELECT g.nombre, p.nombre FROM grupos g "
                                         "LEFT JOIN postales p ON p.grupo = g.nombre "
                                         "ORDER BY g.orden, p.orden"),
                          {});
    QList<Grupo> r;
    while (q.next()) {
        const QString grupo = q.value(0).toString();
        // Rows come sorted by group, so a new group starts whenever the name changes. E.g. rows
        // (A,x), (A,y), (B,null) give A[x,y] and B[].
        if (r.isEmpty() || r.last().nombre != grupo) r.append({grupo, {}});
        // The LEFT JOIN yields one row with a null postcard for a group that has none.
        if (!q.value(1).isNull()) r.last().postales.append(q.value(1).toString());
    }
    return r;
}

bool Almacen::existePostal(const QString& nombre) {
    return fila(QStringLiteral("SELECT 1 FROM postales WHERE nombre = ?"), {nombre}).has_value();
}

void Almacen::agregarPostal(const QString& grupo, const QString& nombre, const QByteArray& imagen,
                            const QByteArray& vista) {
    const auto cerrojo = escritura();
    enTransaccion([&] {
        // A new group gets orden one past the highest (1 on an empty table); an existing name
        // keeps its place. WHERE true lets SQLite parse ON CONFLICT after INSERT ... SELECT.
        correr(QStringLiteral("INSERT INTO grupos (nombre, orden) "
                              "SELECT ?, COALESCE(MAX(orden), 0) + 1 FROM grupos WHERE true "
                              "ON CONFLICT (nombre) DO NOTHING"),
               {grupo});
        // orden is one past the highest over all postcards, not per group. A name already taken
        // violates the key, so this throws and the group insert rolls back too.
        correr(QStringLiteral("INSERT INTO postales (nombre, grupo, orden, imagen, vista) "
                              "SELECT ?, ?, COALESCE(MAX(orden), 0) + 1, ?, ? FROM postales"),
               {nombre, grupo, imagen, vista});
    });
}

std::optional<QByteArray> Almacen::imagen(const QString& nombre, bool vista) {
    // `vista` picks which column is read.
    const auto f = fila(vista ? QStringLiteral("SELECT vista FROM postales WHERE nombre = ?")
                              : QStringLiteral("SELECT imagen FROM postales WHERE nombre = ?"),
                        {nombre});
    if (!f) return std::nullopt;
    return f->at(0).toByteArray();
}
