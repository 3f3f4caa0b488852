#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

// What the directory keeps, in one database that several directory processes may share:
// a SQLite file (the default, in WAL mode) or a PostgreSQL database. Each thread opens its
// own connection. Nicks are unique ignoring letter case: every lookup goes by the folded
// nick, the "clave", and replies carry the nick as it was registered.
//
// A failing database throws FalloBase; the server answers it with status 500 so that a
// client never takes it for a directory answer.
struct FalloBase : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Usuario {
    QString nick, nombres, email, telefono, ciudad, pais;
    QStringList campos() const { return {nick, nombres, email, telefono, ciudad, pais}; }
};

struct Grupo {
    QString nombre;
    QStringList postales;
};

QString claveDe(const QString& nick);

class Almacen {
public:
    enum class Campo { Nick, Nombres, Email };

    // `base` is a file path (SQLite, created when missing) or
    // postgresql://user@host:port/database; the password of a PostgreSQL role is never
    // taken from the command line (libpq reads ~/.pgpass or PGPASSWORD).
    static std::unique_ptr<Almacen> abrir(const QString& base, QString* error);
    ~Almacen();
    Almacen(const Almacen&) = delete;
    Almacen& operator=(const Almacen&) = delete;

    // After a failure: drops the connection and opens it anew, so that a database that went
    // away and came back is used again from the next request on.
    void reanudar();
    // SQLite only: moves what the write-ahead log holds into the database file. Requests
    // never do it themselves (it would stall them); the server calls this every second.
    void puntoDeControl();

    // Accounts. `alta` is false when the nick is taken in any letter case.
    bool alta(const Usuario& u, const QByteArray& hash, qint64 ahora);
    std::optional<Usuario> usuario(const QString& clave);
    std::optional<std::pair<Usuario, QByteArray>> usuarioConHash(const QString& clave);
    bool baja(const QString& clave);
    bool hayUsuarios();
    // Users whose `campo` holds `valor` in any letter case, by nick, with nick, nombres and
    // email only (what a search shows).
    QList<Usuario> buscar(Campo campo, const QString& valor, int limite);

    // Logins: successes by nick and source address, failures by key ("n:" nick, "a:" address).
    void anotarIngreso(const QString& clave, const QString& origen, qint64 ahora);
    void anotarFallo(const QString& clave, qint64 ahora);
    int fallosDesde(const QString& clave, qint64 desde);

    // Presence: the address a nick announced for a day. Recorded only when the nick logged in
    // from `origen` at `ingresoDesde` or later; returns whether it was.
    bool anotarPresencia(const QString& clave, const QDate& dia, const QString& ip, qint64 ahora,
                         const QString& origen, qint64 ingresoDesde);
    std::optional<std::pair<QString, QString>> presencia(const QString& clave, const QDate& dia);
    std::optional<QString> nickEn(const QString& ip, const QDate& dia);

    // Drops presence days before `primerDia`, logins older than `ingresosDesde` and failures
    // older than `fallosDesde`.
    void purgar(const QDate& primerDia, qint64 ingresosDesde, qint64 fallosDesde);

    // Promotions.
    QList<std::pair<qint64, QString>> lineas();
    qint64 agregarLinea(const QString& texto);
    bool quitarLinea(qint64 id);
    std::optional<std::pair<QString, QString>> boletin();
    void fijarBoletin(const QString& destino, const QString& texto);

    // Postcards: groups in the order they were made, postcards in the order they were added.
    QList<Grupo> grupos();
    bool existePostal(const QString& nombre);
    void agregarPostal(const QString& grupo, const QString& nombre, const QByteArray& imagen,
                       const QByteArray& vista);
    // The picture of a postcard (`vista` false) or its preview.
    std::optional<QByteArray> imagen(const QString& nombre, bool vista);

private:
    Almacen(QSqlDatabase db, bool postgres);
    void crearEsquema();
    // Prepares `sql` once per connection, binds `valores` in order and runs it.
    QSqlQuery& correr(const QString& sql, const QVariantList& valores);
    struct Preparada;
    Preparada& preparada(const QString& sql, const QVariantList& valores);
    void correr(const QString& sql);
    // The first row's values, or nothing when the query gave no row.
    std::optional<QVariantList> fila(const QString& sql, const QVariantList& valores);
    void enTransaccion(const std::function<void()>& trabajo);
    std::unique_lock<std::mutex> escritura();

    QSqlDatabase db_;
    bool postgres_ = false;
    struct Preparada {
        QSqlQuery q;
        int columnas = -1;  // known after the first run
    };
    struct Hash {
        size_t operator()(const QString& s) const { return qHash(s); }
    };
    // Node-based: references stay valid as statements are added.
    std::unordered_map<QString, Preparada, Hash> preparadas_;
};
