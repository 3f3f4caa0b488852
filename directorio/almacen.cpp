/*
 * Opens and drives one connection to the directory database, SQLite or PostgreSQL. `abrir`
 * registers the connection under a fresh name, opens it and creates the tables; on failure it
 * unregisters the name and returns null with `error` set. Statements that bind values go through
 * `preparada`, which prepares each distinct SQL text once and keeps it in `preparadas_` until
 * `reanudar` or the destructor drops the cache. Statements without values go through the uncached
 * `correr(sql)`. Writers take `escritura` first, and work made of several statements runs inside
 * `enTransaccion`.
 */
#include "almacen.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

// Case folding makes the key the same for every letter case, e.g. "Ana" and "ANA" both give "ana",
// so `alta` treats them as one nick.
QString claveDe(const QString& nick) { return nick.toCaseFolded(); }

namespace {

// Atomic because threads open their connections concurrently; each `abrir` gets its own name
// ("directorio-0", "directorio-1", ...), since QSqlDatabase keeps one connection per name.
QAtomicInteger<int> conexiones = 0;

// Builds, but does not open, a QPSQL connection. It returns an invalid QSqlDatabase with `error`
// set when the address carries a password or lacks a host or a database.
QSqlDatabase conexionPostgres(const QUrl& url, const QString& nombre, QString* error) {
    if (!url.password().isEmpty()) {
        *error = QStringLiteral(
            "La contraseña de PostgreSQL no va en la línea de órdenes: póngala en ~/.pgpass "
            "o en PGPASSWORD.");
        return {};
    }
    const QString base = url.path().mid(1);
    if (url.host().isEmpty() || base.isEmpty()) {
        *error = QStringLiteral(
            "Dirección de PostgreSQL incompleta: use "
            "postgresql://usuario@servidor:puerto/base");
        return {};
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
    db.setHostName(url.host());
    // 5432 when the address names no port.
    db.setPort(url.port(5432));
    db.setDatabaseName(base);
    if (!url.userName().isEmpty()) db.setUserName(url.userName());
    // Further libpq settings (sslmode=require, ...) come as the address's query.
    QStringList opciones;
    // Each query item becomes key=value, e.g. ?sslmode=require&connect_timeout=2 gives
    // "sslmode=require;connect_timeout=2", and no default timeout is then added.
    for (const auto& [k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        opciones << k + '=' + v;
    // A database host that does not answer must not hold a server thread for long.
    if (!QUrlQuery(url).hasQueryItem(QStringLiteral("connect_timeout")))
        opciones << QStringLiteral("connect_timeout=5");
    db.setConnectOptions(opciones.join(';'));
    return db;
}

}  // namespace

std::unique_ptr<Almacen> Almacen::abrir(const QString& base, QString* error) {
    const QString nombre = QStringLiteral("directorio-%1").arg(conexiones.fetchAndAddRelaxed(1));
    QSqlDatabase db;
    bool postgres = false;
    if (base.startsWith(QLatin1String("postgresql://")) ||
        base.startsWith(QLatin1String("postgres://"))) {
        postgres = true;
        db = conexionPostgres(QUrl(base), nombre, error);
        // No name was registered in this case, so there is nothing to remove.
        if (!db.isValid()) return nullptr;
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        // An absolute path keeps the connection independent of a later change of working
        // directory.
        db.setDatabaseName(QFileInfo(base).absoluteFilePath());
        // A locked database makes a statement wait up to 5000 ms before it fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open()) {
        *error = QStringLiteral("No se pudo abrir la base %1: %2")
                     .arg(postgres ? QUrl(base).toString(QUrl::RemovePassword) : base,
                          db.lastError().text());
        // The last handle must be released before removeDatabase, which warns about a connection
        // still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre);
        return nullptr;
    }
    std::unique_ptr<Almacen> a(new Almacen(db, postgres));
    try {
        a->crearEsquema();
    } catch (const FalloBase& e) {
        *error = QStringLiteral("No se pudo preparar la base: %1").arg(e.what());
        // Destroying `a` here closes the connection and removes its name.
        return nullptr;
    }
    return a;
}

Almacen::Almacen(QSqlDatabase db, bool postgres) : db_(db), postgres_(postgres) {}

Almacen::~Almacen() {
    // Prepared queries belong to the connection, so they go before it closes and is removed.
    preparadas_.clear();
    const QString nombre = db_.connectionName();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
}

// The cached statements belong to the old connection and are prepared again on next use. A failed
// open is not reported here; the next statement throws FalloBase instead.
void Almacen::reanudar() {
    preparadas_.clear();
    db_.close();
    db_.open();
}

void Almacen::puntoDeControl() {
    // PASSIVE copies what it can without waiting for readers or writers.
    if (!postgres_) correr(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

void Almacen::crearEsquema() {
    // AUTOINCREMENT keeps SQLite from reusing the ids of deleted rows; BIGSERIAL fills the same
    // role in PostgreSQL.
    const QString id = postgres_ ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                 : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString blob = postgres_ ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    if (!postgres_) {
        correr(QStringLiteral("PRAGMA journal_mode=WAL"));
        correr(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Automatic checkpoints are off, so the log only shrinks when `puntoDeControl` runs.
        correr(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        // SQLite enforces REFERENCES (postales.grupo) only when this is set on each connection.
        correr(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    const QStringList esquema{
        "CREATE TABLE IF NOT EXISTS usuarios (clave TEXT PRIMARY KEY, nick TEXT NOT NULL, "
        "nombres TEXT NOT NULL, email TEXT NOT NULL, telefono TEXT NOT NULL, "
        "ciudad TEXT NOT NULL, pais TEXT NOT NULL, nombres_min TEXT NOT NULL, "
        "email_min TEXT NOT NULL, hash TEXT NOT NULL, alta BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS presencias (clave TEXT NOT NULL, dia TEXT NOT NULL, "
        "ip TEXT NOT NULL, momento BIGINT NOT NULL, PRIMARY KEY (clave, dia))",
        "CREATE INDEX IF NOT EXISTS presencias_ip ON presencias (ip, dia)",
        "CREATE TABLE IF NOT EXISTS ingresos (clave TEXT NOT NULL, origen TEXT NOT NULL, "
        "momento BIGINT NOT NULL, PRIMARY KEY (clave, origen))",
        "CREATE TABLE IF NOT EXISTS fallos (clave TEXT NOT NULL, momento BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS fallos_clave ON fallos (clave, momento)",
        "CREATE TABLE IF NOT EXISTS publicidad (id " + id + ", texto TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS boletin (id INTEGER PRIMARY KEY, destino TEXT NOT NULL, "
        "texto TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS grupos (nombre TEXT PRIMARY KEY, orden BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS postales (nombre TEXT PRIMARY KEY, "
        "grupo TEXT NOT NULL REFERENCES grupos (nombre), orden BIGINT NOT NULL, "
        "imagen " +
            blob + " NOT NULL, vista " + blob + " NOT NULL)",
    };
    // PostgreSQL would tell of every table that already exists.
    if (postgres_) correr(QStringLiteral("SET client_min_messages TO warning"));
    // The whole schema goes in one transaction, so a failing statement leaves none of it behind.
    enTransaccion([&] {
        // Processes starting together must not create the same tables at once.
        if (postgres_) correr(QStringLiteral("SELECT pg_advisory_xact_lock(7201)"));
        for (const QString& sql : esquema) correr(sql);
    });
}

QSqlQuery& Almacen::correr(const QString& sql, const QVariantList& valores) {
    return preparada(sql, valores).q;
}

// Keyed by the exact SQL text, so a text built with arg gets one entry per distinct result. A
// failing prepare leaves no entry; a failing exec keeps it.
Almacen::Preparada& Almacen::preparada(const QString& sql, const QVariantList& valores) {
    auto it = preparadas_.find(sql);
    if (it == preparadas_.end()) {
        QSqlQuery q(db_);
        // Rows are read once, in order: a scrollable query would set up a cache of rows on
        // every run.
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw FalloBase(q.lastError().text().toStdString());
        it = preparadas_.emplace(sql, Preparada{std::move(q)}).first;
    }
    Preparada& p = it->second;
    // Values bind by position 0..n-1 and replace those of the previous run.
    for (int i = 0; i < valores.size(); ++i) p.q.bindValue(i, valores[i]);
    if (!p.q.exec()) throw FalloBase(p.q.lastError().text().toStdString());
    return p;
}

std::optional<QVariantList> Almacen::fila(const QString& sql, const QVariantList& valores) {
    Preparada& p = preparada(sql, valores);
    if (!p.q.next()) return std::nullopt;
    // The column count is read once per statement and reused on later runs.
    if (p.columnas < 0) p.columnas = p.q.record().count();
    QVariantList r;
    r.reserve(p.columnas);
    for (int i = 0; i < p.columnas; ++i) r.append(p.q.value(i));
    // Ends the active result so that the next run of this statement starts clean.
    p.q.finish();
    return r;
}

void Almacen::correr(const QString& sql) {
    QSqlQuery q(db_);
    if (!q.exec(sql)) throw FalloBase(q.lastError().text().toStdString());
}

void Almacen::enTransaccion(const std::function<void()>& trabajo) {
    if (!db_.transaction()) throw FalloBase(db_.lastError().text().toStdString());
    try {
        trabajo();
    } catch (...) {
        // A failing rollback is ignored; the original exception goes on.
        db_.rollback();
        throw;
    }
    // A failed commit throws after `trabajo` has run.
    if (!db_.commit()) throw FalloBase(db_.lastError().text().toStdString());
}

// The mutex is static and so shared by every Almacen in the process.
std::unique_lock<std::mutex> Almacen::escritura() {
    // SQLite lets one writer in at a time and makes the others poll with growing sleeps;
    // the threads of one process queue here instead. Other processes still meet the busy
    // timeout.
    static std::mutex escritor;
    // PostgreSQL handles concurrent writers itself; an empty lock holds no mutex.
    if (postgres_) return {};
    return std::unique_lock(escritor);
}
